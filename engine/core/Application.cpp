/*
 * A quit request is one flag and one reason shared by the whole process, standing until reset.
 * Repeated requests log only the first reason but keep the latest.
 */
#include "engine/core/Application.h"

#include "engine/core/Log.h"

namespace Engine {

namespace {
bool g_quitRequested = false;
std::string g_quitReason;
}  // namespace

void Application::RequestQuit(std::string reason) {
    if (!g_quitRequested) Log::Info("quit requested: " + reason);
    g_quitRequested = true;
    g_quitReason = std::move(reason);
}

bool Application::QuitRequested() { return g_quitRequested; }

const std::string& Application::QuitReason() { return g_quitReason; }

void Application::ResetQuitRequest() {
    g_quitRequested = false;
    g_quitReason.clear();
}

}  // namespace Engine
