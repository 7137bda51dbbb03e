/*
 * Records component callbacks as lines of text in the order they happen, so that a test can
 * compare whole sequences, counts or positions. Recorders write to a journal owned by the test,
 * which therefore has to outlive them. Several recorders can share one journal and are told apart
 * by their tags.
 */
#pragma once
// A shared event log for lifecycle tests.
#include <string>
#include <vector>

#include "engine/core/Runtime.h"

namespace Engine::Testing {

struct Journal {
    std::vector<std::string> lines;
    void Add(std::string s) { lines.push_back(std::move(s)); }
    int Count(const std::string& s) const {
        int n = 0;
        for (auto& l : lines) n += (l == s);
        return n;
    }
    // Gives the first match, or -1 if there is none. A missing line thus sorts before every real
    // one, so a "less than" check needs a count beside it.
    int IndexOf(const std::string& s) const {
        for (std::size_t i = 0; i < lines.size(); ++i)
            if (lines[i] == s) return static_cast<int>(i);
        return -1;
    }
};

// Writes every callback it receives as "<tag>.<callback>".
class Recorder : public Component {
public:
    Recorder(Journal& j, std::string tag) : _j(j), _tag(std::move(tag)) {}
    void Awake() override { _j.Add(_tag + ".Awake"); }
    void OnEnable() override { _j.Add(_tag + ".OnEnable"); }
    void Start() override { _j.Add(_tag + ".Start"); }
    void FixedUpdate() override { _j.Add(_tag + ".FixedUpdate"); }
    void Update() override { _j.Add(_tag + ".Update"); }
    void LateUpdate() override { _j.Add(_tag + ".LateUpdate"); }
    void OnDisable() override { _j.Add(_tag + ".OnDisable"); }
    void OnDestroy() override { _j.Add(_tag + ".OnDestroy"); }

private:
    Journal& _j;
    std::string _tag;
};

}  // namespace Engine::Testing
