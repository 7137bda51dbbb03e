// The encrypted save file: the AES helpers, the file format against the openssl command-line tool, backups,
// interrupted writes, and the recovery from files that cannot be read.
#include <gtest/gtest.h>

#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <regex>
#include <set>
#include <stdexcept>
#include <string>
#include <vector>

#include "engine/core/Log.h"
#include "game/progression/AesEncryptUtils.h"
#include "game/progression/GameManager.h"
#include "game/progression/LocalFileStorage.h"
#include "game/progression/MockPlatformService.h"
#include "game/progression/UserDataService.h"
#include "tests/game/core/FreshGame.h"
#include "tests/game/progression/SaveFiles.h"

namespace Quellfort::Testing {
namespace {

using Kiv::Utils::AesEncryptUtils;
using Kiv::Utils::AesError;
using Kiv::Utils::Bytes;
using Kiv::Utils::LocalFileStorage;

// Checks the encrypted save from the cipher up to the running game. The AES helpers are tested on
// their own, then the openssl tool reads and writes the game's files as an independent second
// implementation. Other tests cause write faults, hold a background write or plant damaged files,
// and judge by the log and the folder's contents. Saves run on another thread, so a test waits for
// them before looking at a file, or reads directly where waiting would spoil the point. This key
// must equal the default one, since it decrypts files the game saved.
constexpr const char* kKey = "qzvplmotr7946kew";

Bytes ToBytes(std::string_view s) { return Bytes(s.begin(), s.end()); }

// Bytes are taken as unsigned, since a negative char would shift to a negative index: 0xC3 gives
// 12 and 3, so "c3".
std::string Hex(std::string_view bytes) {
    static const char digits[] = "0123456789abcdef";
    std::string hex;
    for (unsigned char c : bytes) hex += {digits[c >> 4], digits[c & 15]};
    return hex;
}

// Runs the openssl tool on files in the test's own temporary folder; every argument is ours, none from input.
void RunOpenssl(const std::string& arguments) {
    const std::string command = "openssl " + arguments + " 2>&1";
    // A missing tool fails here too. ASSERT leaves only this function, so the calling test carries
    // on.
    ASSERT_EQ(std::system(command.c_str()), 0) << command;
}

// The cipher's name carries the key length in bits: 16 bytes give "-aes-128-ecb", 24 give 192 and
// 32 give 256.
std::string CipherName(std::string_view key) { return "-aes-" + std::to_string(key.size() * 8) + "-ecb"; }

void OpensslDecrypt(std::string_view key, const std::filesystem::path& in, const std::filesystem::path& out) {
    Engine::Files::WaitForBackgroundWrites();  // the game's saves are written in the background
    // With -K the tool takes the raw key in hex and derives nothing from a password, so the file
    // is bare ciphertext without a salt header.
    RunOpenssl("enc -d " + CipherName(key) + " -K " + Hex(key) + " -in '" + in.string() + "' -out '" +
               out.string() + "'");
}

// Unlike OpensslDecrypt this does not wait for the game's writes; a caller that targets the save
// file must have waited already, as PlantRaw does.
void OpensslEncrypt(std::string_view key, const std::filesystem::path& in, const std::filesystem::path& out) {
    RunOpenssl("enc " + CipherName(key) + " -K " + Hex(key) + " -in '" + in.string() + "' -out '" + out.string() +
               "'");
}

TEST(AesEncryptUtils, TextFormsRoundTripAndMatchTheStandardCipher) {
    // The value openssl gives for "abc" under the default key: one block, 24 Base64 characters.
    EXPECT_EQ(AesEncryptUtils::EncryptString("abc", kKey), "3t2y7IkesdcppzZpKZKpWw==");
    EXPECT_EQ(AesEncryptUtils::DecryptString("3t2y7IkesdcppzZpKZKpWw==", kKey), "abc");
    for (std::string text : {"a", "exactly sixteen!", "中文文本 and more than one block of text"}) {
        std::string encrypted = AesEncryptUtils::EncryptString(text, kKey);
        // Padding adds 1 to 16 bytes: 1 byte becomes 16 and 16 become 32, which Base64 turns into
        // 4 * (18 / 3) = 24 and 4 * (34 / 3) = 44 characters in integer division. The size counts
        // UTF-8 bytes, not characters.
        const std::size_t cipherLength = (text.size() / 16 + 1) * 16;
        EXPECT_EQ(encrypted.size(), 4 * ((cipherLength + 2) / 3));
        EXPECT_EQ(AesEncryptUtils::DecryptString(encrypted, kKey), text);
    }
    // PKCS#7: a whole block of padding after a full block.
    EXPECT_EQ(AesEncryptUtils::Encrypt(ToBytes("exactly sixteen!"), kKey).size(), 32u);
}

// The published single-block examples for the three key lengths (key bytes 00 01 02 ..., plaintext 00 11 22 ...
// ff): under ECB the first block of the padded ciphertext is the block cipher's output.
TEST(AesEncryptUtils, BlocksMatchThePublishedExamplesForEveryKeyLength) {
    const struct {
        std::size_t keyLength;
        const char* cipherHex;
    } cases[] = {{16, "69c4e0d86a7b0430d8cdb78070b4c55a"},
                 {24, "dda97ca4864cdfe06eaf70a0ec0d7191"},
                 {32, "8ea2b7ca516745bfeafc49904b496089"}};
    std::string plain;
    for (int i = 0; i < 16; ++i) plain += static_cast<char>(i * 0x11);
    for (const auto& c : cases) {
        std::string key;
        for (std::size_t i = 0; i < c.keyLength; ++i) key += static_cast<char>(i);
        const Bytes cipher = AesEncryptUtils::Encrypt(ToBytes(plain), key);
        ASSERT_EQ(cipher.size(), 32u);
        EXPECT_EQ(Hex(std::string(cipher.begin(), cipher.begin() + 16)), c.cipherHex) << c.keyLength;
        const Bytes back = AesEncryptUtils::Decrypt(cipher, key);
        EXPECT_EQ(std::string(back.begin(), back.end()), plain) << c.keyLength;
    }
}

// Two kinds of error are told apart: std::invalid_argument for empty data, a bad key length or
// malformed Base64, and AesError for ciphertext that does not decrypt.
TEST(AesEncryptUtils, BadInputKeysAndDataRaiseErrors) {
    try {
        AesEncryptUtils::Encrypt({}, kKey);
        ADD_FAILURE() << "empty input encrypted";
    } catch (const std::invalid_argument& e) {
        EXPECT_STREQ(e.what(), "");
    }
    EXPECT_THROW(AesEncryptUtils::Decrypt({}, kKey), std::invalid_argument);
    EXPECT_THROW(AesEncryptUtils::DecryptString("", kKey), std::invalid_argument);
    EXPECT_THROW(AesEncryptUtils::Encrypt(ToBytes("x"), "short key"), std::invalid_argument);
    EXPECT_THROW(AesEncryptUtils::Decrypt(Bytes(17, 1), kKey), AesError);
    // Base64: a length not a multiple of 4, a character outside the alphabet, '=' anywhere but the last two.
    for (const char* text : {"not base64!", "3t2y7IkesdcppzZpKZKpWw=", "3t2y7Ikes#cppzZpKZKpWw==",
                             "3t2y7Ikes=cppzZpKZKpWw==", "3t2y7IkesdcppzZpKZKpW==="})
        EXPECT_THROW(AesEncryptUtils::DecryptString(text, kKey), std::invalid_argument) << text;

    Bytes cipher = AesEncryptUtils::Encrypt(ToBytes("{\"bonusPointBalance\":1}"), kKey);
    try {
        // A wrong key still yields whole blocks, only meaningless ones, and the padding check
        // notices. About one garbled block in 256 ends in valid padding by chance, so changing the
        // text or a key here can change the outcome.
        AesEncryptUtils::Decrypt(cipher, "another key 16by");
        ADD_FAILURE() << "decrypted with the wrong key";
    } catch (const AesError& e) {
        EXPECT_NE(std::string(e.what()).find("padding"), std::string::npos) << e.what();
    }
    // 0xC3 opens a two-byte UTF-8 sequence that 0x28 cannot continue, so the text is refused
    // although key and padding are right.
    EXPECT_THROW(AesEncryptUtils::DecryptString(AesEncryptUtils::EncryptString("\xC3\x28", kKey), kKey),
                 std::runtime_error);
}

// The padding of the last block, checked on decryption: the first block of a ciphertext decrypts on its own to
// the 16 bytes it was made from, so each case's last bytes are read as padding.
TEST(AesEncryptUtils, OnlyWellFormedPaddingIsAccepted) {
    const struct {
        std::string tail;  // the block's last bytes, after filler
        int kept;          // bytes left after the padding, or -1 for bad padding
    } cases[] = {{"\x01", 15}, {"\x02\x02", 14}, {"\x03\x02", -1}, {"\x02\x03\x03", -1}, {std::string(1, '\0'), -1},
                 {"\x11", -1}, {std::string(16, '\x10'), 0}};
    // A last byte n asks for n equal bytes, with n from 1 to 16. So 02 02 keeps 14 bytes, 03 02
    // fails because the byte before the last is not 02, hex 11 (17) exceeds the block, and sixteen
    // bytes of hex 10 leave nothing.
    for (const auto& c : cases) {
        const std::string block = std::string(16 - c.tail.size(), 'f') + c.tail;
        const Bytes cipher = AesEncryptUtils::Encrypt(ToBytes(block), kKey);
        // Encrypt added a second block of its own padding to the full 16 bytes; cutting it off
        // leaves the hand-made tail last.
        const Bytes first(cipher.begin(), cipher.begin() + 16);
        if (c.kept < 0) {
            EXPECT_THROW(AesEncryptUtils::Decrypt(first, kKey), AesError) << Hex(c.tail);
        } else {
            EXPECT_EQ(AesEncryptUtils::Decrypt(first, kKey), ToBytes(block.substr(0, c.kept))) << Hex(c.tail);
        }
    }
}

class SaveFormat : public FreshGame {};

TEST_F(SaveFormat, TheSavedFileIsWhatOpensslDecryptsAndWhatItEncryptsIsRead) {
    UserDataService& data = game().UserDataService();
    data.PassStage(StageCategory::Basic, 1, 3);
    data.SetAbilityLevel(201, 2);
    const std::string expected = RecordText(1, 0, R"({"1":3})", "{}", 0, 0, R"({"201":2})");
    OpensslDecrypt(kKey, SaveFile(), temp / "plain.json");
    EXPECT_EQ(RawBytes(temp / "plain.json"), expected);
    EXPECT_EQ(RawBytes(SaveFile()).size() % 16, 0u);

    // No member is at its default, so one that was not read from the file would show.
    const std::string planted = RecordText(5, 2, R"({"1":1,"2":2,"3":3,"4":3,"5":3})", R"({"1":2,"2":3})", 1, 777,
                                           R"({"500":6})", 2);
    PlantRaw(temp / "planted.json", planted);
    OpensslEncrypt(kKey, temp / "planted.json", SaveFile());
    EXPECT_EQ(Restart().UserDataService().Get().ToJsonText(), planted);
}

TEST_F(SaveFormat, LongerKeysSelectAes192And256) {
    for (std::string key : {std::string("twenty-four byte key!..."), std::string("a thirty-two byte key for AES256")}) {
        SCOPED_TRACE(key.size());
        // A file left from the previous key could not be decrypted with the next one. Each key
        // saves a single change, so there is no backup in the old key either.
        std::filesystem::remove(SaveFile());
        Engine::Settings::Global().SetString("AesKey", key);
        UserDataService& data = Restart().UserDataService();
        data.IncreaseBonusPoint(42);
        OpensslDecrypt(key, SaveFile(), temp / "plain.json");
        EXPECT_EQ(RawBytes(temp / "plain.json"), RecordText(0, 0, "{}", "{}", 0, 42));
        EXPECT_EQ(Restart().UserDataService().Get().bonusPointBalance, 42);
    }
}

TEST_F(SaveFormat, AKeyOfAnotherLengthIsRefusedBeforeAnyFileIsTouched) {
    PlantRecord(SaveFile(), RecordText(3));
    Engine::Settings::Global().SetString("AesKey", "fifteen bytes!!");
    EXPECT_THROW(Restart(), std::invalid_argument);
    // A refused key must not make the good save look damaged: no file set aside, no backup and no
    // temporary file may appear.
    EXPECT_EQ(temp.Names(), std::set<std::string>{"LocalUserData"});
}

TEST_F(SaveFormat, WritingCreatesTheFolderAndKeepsThePreviousVersionAsBackup) {
    LocalFileStorage storage(kKey, temp / "nested" / "folder" / "LocalUserData");
    // Neither the folder nor the file exists yet, and that reads as empty text instead of an
    // error.
    EXPECT_EQ(storage.ReadFile(), "");
    storage.WriteFile("first");
    EXPECT_FALSE(std::filesystem::exists(storage.BackupPath()));
    storage.WriteFile("second");
    storage.WriteFile("third");
    EXPECT_EQ(storage.ReadFile(), "third");
    EXPECT_EQ(Decrypted(RawBytes(storage.BackupPath())), "second");
    EXPECT_EQ(temp.Names(temp / "nested" / "folder"), (std::set<std::string>{"LocalUserData", "LocalUserData.bak"}));
}

TEST_F(SaveFormat, AnInterruptedWriteLeavesTheOldFileAndTheChangeIsWrittenNextTime) {
    const Engine::Files::WriteFault faults[] = {Engine::Files::WriteFault::AfterPartialWrite,
                                                Engine::Files::WriteFault::BeforeSync,
                                                Engine::Files::WriteFault::BeforeRename};
    for (auto fault : faults) {
        SCOPED_TRACE(static_cast<int>(fault));
        PlantRecord(SaveFile(), RecordText(1));
        std::filesystem::remove(BackupFile());
        const std::string old = RawBytes(SaveFile());
        UserDataService& data = Restart().UserDataService();
        {
            Engine::LogCapture log;
            Engine::Files::SetWriteFaultForTesting(fault);
            data.IncreaseBonusPoint(10);
            // The write runs on another thread, so its end has to be awaited before the fault is
            // cleared; otherwise it might go through undisturbed.
            EXPECT_FALSE(data.WaitForSaves()) << "a failed save reported as written";
            Engine::Files::SetWriteFaultForTesting(Engine::Files::WriteFault::None);
            EXPECT_EQ(log.Count(Engine::LogLevel::Error, "cannot save \"LocalUserData\""), 1);
        }
        ASSERT_TRUE(data.SaveError().has_value());
        EXPECT_NE(data.SaveError()->find("simulated failure"), std::string::npos) << *data.SaveError();
        EXPECT_EQ(RawBytes(SaveFile()), old);
        EXPECT_EQ(data.Get().bonusPointBalance, 10);
        // Each save carries the whole record, so this one also brings the 10 points whose write
        // failed.
        data.IncreaseBonusPoint(5);
        EXPECT_TRUE(data.WaitForSaves());
        EXPECT_FALSE(data.SaveError().has_value());
        // 10 + 5 = 15 points. The planted record had one basic stage passed but no stars, and the
        // record written back rates that stage 3.
        EXPECT_EQ(StoredText(SaveFile()), RecordText(1, 0, R"({"1":3})", "{}", 0, 15));
        EXPECT_EQ(RawBytes(BackupFile()), old);
    }
}

// Saves are written on the storage's own thread. One write is held at its sync: the game's next change still
// returns at once, the file on disk is the old one until the held write is let go, and then the latest change
// is what the file holds, with the one before it as the backup.
TEST_F(SaveFormat, TheGameNeverWaitsForTheDiskAndTheLatestChangeEndsOnDisk) {
    UserDataService& data = game().UserDataService();
    data.IncreaseBonusPoint(1);
    ASSERT_TRUE(data.WaitForSaves());
    const std::string first = RawBytes(SaveFile());
    std::mutex lock;
    std::condition_variable changed;
    bool held = false, released = false;
    // Runs on the writing thread. Only the first write to reach this step is held; once held is
    // true, later writes pass. The wait gives up the lock, so the test can take it to watch held
    // and to set released.
    Engine::Files::SetFileStepObserverForTesting([&](Engine::Files::FileStep step, const std::filesystem::path&) {
        std::unique_lock<std::mutex> guard(lock);
        if (step != Engine::Files::FileStep::SyncTemporary || held) return;
        held = true;
        changed.notify_all();
        changed.wait(guard, [&] { return released; });
    });
    data.IncreaseBonusPoint(1);
    {
        std::unique_lock<std::mutex> guard(lock);
        // Without waiting here, the 20 changes could be merged into this write instead of arriving
        // while it is held.
        changed.wait(guard, [&] { return held; });
    }
    for (int i = 0; i < 20; ++i) data.IncreaseBonusPoint(1);  // while the write is held
    // Read directly: RawBytes would wait for the held write and never return. A fatal check here
    // would leave the test while the writer still waits on its local mutex.
    EXPECT_EQ(Engine::Files::ReadAllBytes(SaveFile()), first);
    {
        std::lock_guard<std::mutex> guard(lock);
        // Changed under the lock, so the writer cannot miss it between testing the flag and going
        // to sleep.
        released = true;
    }
    changed.notify_all();
    Engine::Files::SetFileStepObserverForTesting({});
    EXPECT_TRUE(data.WaitForSaves());
    EXPECT_EQ(StoredText(SaveFile()), RecordText(0, 0, "{}", "{}", 0, 22));
    // The points add up to 1 + 1 + 20 = 22. The backup shows 2, not 21, because the 20 changes
    // made meanwhile ended up in a single write after the held one.
    EXPECT_EQ(StoredText(BackupFile()), RecordText(0, 0, "{}", "{}", 0, 2));
}

// Many changes in a row, then the manager goes as at the end of the process: its last change is on disk by
// the time it is gone (read without waiting for anything).
TEST_F(SaveFormat, ChangesInQuickSuccessionAreAllOnDiskOnceTheGameIsGone) {
    UserDataService& data = game().UserDataService();
    for (int stage = 1; stage <= 10; ++stage) data.PassStage(StageCategory::Basic, stage, 1 + stage % 3);
    data.IncreaseBonusPoint(70);
    // Taken before the reset, since data refers into the manager that goes.
    const std::string expected = data.Get().ToJsonText();
    GameManager::ResetForTesting();
    // RawBytes would wait for the writes itself and hide a reset that returned too early.
    const std::optional<std::string> bytes = Engine::Files::ReadAllBytes(SaveFile());
    ASSERT_TRUE(bytes.has_value());
    EXPECT_EQ(Decrypted(*bytes), expected);
    for (const std::string& name : temp.Names()) EXPECT_EQ(name.find(".tmp-"), std::string::npos) << name;
}

// One way a save file can be unreadable, as the bytes on disk.
struct CorruptCase {
    const char* name;
    std::string bytes;
};

// Ordered roughly along the way a file is read: size, decryption, UTF-8, JSON syntax, then the
// types and ranges of the members. Whatever the step that fails, the same recovery must follow.
std::vector<CorruptCase> CorruptCases() {
    return {
        {"empty", ""},
        {"length not a multiple of 16", std::string(17, 'x')},
        {"wrong key", Encrypted(RecordText(4), "another key 16by")},
        {"bad UTF-8", Encrypted("{\"bonusPointBalance\":1,\"x\":\"\xC3\x28\"}")},
        {"not JSON", Encrypted("hello, not json")},
        {"member of the wrong type", Encrypted(R"({"bonusPointBalance":"ten"})")},
        {"not an object", Encrypted("[1,2,3]")},
        {"map key that is no number", Encrypted(R"({"abilityLevelDict":{"gun":1}})")},
        {"fraction for an int", Encrypted(R"({"extraAbilityPoint":1.5})")},
        {"int out of range", Encrypted(R"({"bonusPointBalance":9999999999})")},
    };
}

enum class Backup { None, Readable, Unreadable };

class CorruptSave : public FreshGame {
protected:
    // The names in the data folder that match `pattern`.
    std::vector<std::string> NamesMatching(const std::string& pattern) {
        // regex_match must cover the whole name, so a pattern for the save's set-aside files does
        // not also pick up those of LocalUserData.bak.
        std::vector<std::string> found;
        for (const std::string& name : temp.Names())
            if (std::regex_match(name, std::regex(pattern))) found.push_back(name);
        return found;
    }

    // Ten cases times three backup states share one folder; a file set aside in an earlier round
    // would spoil the count of one.
    void ClearFolder() {
        for (const std::string& name : temp.Names()) std::filesystem::remove_all(temp / name);
    }
};

TEST_F(CorruptSave, EachUnreadableFileIsMovedAsideWithOneWarningAndTheBackupOrAFreshRecordLoads) {
    // Date and time to the second; the optional number at the end separates files set aside within
    // the same second.
    const std::string stamp = R"(\d{8}T\d{6}Z(-\d+)?)";
    const std::string backupRecord = RecordText(2, 0, R"({"1":3,"2":1})", "{}", 0, 300);
    for (const CorruptCase& c : CorruptCases()) {
        for (Backup backup : {Backup::None, Backup::Readable, Backup::Unreadable}) {
            SCOPED_TRACE(testing::Message() << c.name << ", backup " << static_cast<int>(backup));
            ClearFolder();
            PlantRaw(SaveFile(), c.bytes);
            if (backup == Backup::Readable) PlantRecord(BackupFile(), backupRecord);
            if (backup == Backup::Unreadable) PlantRaw(BackupFile(), "garbage");

            Engine::LogCapture log;
            UserDataService& data = Restart().UserDataService();
            data.Init();
            // One warning even when save and backup are both unreadable, and no error, since the
            // game can go on.
            EXPECT_EQ(log.Count(Engine::LogLevel::Warning), 1);
            EXPECT_EQ(log.Count(Engine::LogLevel::Error), 0);

            auto aside = NamesMatching("LocalUserData\\.corrupt-" + stamp);
            ASSERT_EQ(aside.size(), 1u);
            EXPECT_EQ(RawBytes(temp / aside[0]), c.bytes);
            if (backup == Backup::Readable) {
                EXPECT_EQ(data.Get().ToJsonText(), backupRecord);
                EXPECT_EQ(StoredText(SaveFile()), backupRecord);  // put back as the save file
                continue;
            }
            EXPECT_EQ(data.Get().ToJsonText(), RecordText());
            EXPECT_FALSE(std::filesystem::exists(SaveFile()));  // nothing written before the first change
            if (backup == Backup::Unreadable) {
                auto backupAside = NamesMatching("LocalUserData\\.bak\\.corrupt-" + stamp);
                ASSERT_EQ(backupAside.size(), 1u);
                EXPECT_EQ(RawBytes(temp / backupAside[0]), "garbage");
            }
            data.IncreaseExtraAbilityPoint(1);
            EXPECT_EQ(StoredText(SaveFile()), RecordText(0, 0, "{}", "{}", 0, 0, "{}", 1));
            EXPECT_EQ(RawBytes(temp / aside[0]), c.bytes);
        }
    }
}

TEST_F(CorruptSave, FilesSetAsideInTheSameSecondKeepDistinctNames) {
    for (int i = 0; i < 3; ++i) {
        PlantRaw(SaveFile(), "bad " + std::to_string(i));
        Engine::LogCapture quiet;
        Restart().UserDataService().Init();
    }
    // Contents are compared because the names depend on the clock; an overwritten file would leave
    // fewer than three.
    std::set<std::string> contents;
    for (const std::string& name : NamesMatching("LocalUserData\\.corrupt-.*")) contents.insert(RawBytes(temp / name));
    EXPECT_EQ(contents, (std::set<std::string>{"bad 0", "bad 1", "bad 2"}));
}

TEST_F(CorruptSave, AFileThatTurnedUnreadableBeforeAWriteIsMovedAsideNotBackedUp) {
    PlantRecord(SaveFile(), RecordText(1));
    UserDataService& data = game().UserDataService();
    data.Init();
    data.IncreaseBonusPoint(1);  // the backup now holds the planted record
    const std::string goodBackup = RawBytes(BackupFile());
    PlantRaw(SaveFile(), "damaged meanwhile");
    Engine::LogCapture log;
    // The write has to look at the file it replaces: copying the damaged bytes over the backup
    // would destroy the last good copy.
    data.IncreaseBonusPoint(1);
    EXPECT_TRUE(data.WaitForSaves());
    EXPECT_EQ(log.Count(Engine::LogLevel::Warning), 1);
    EXPECT_EQ(RawBytes(BackupFile()), goodBackup);
    EXPECT_EQ(NamesMatching("LocalUserData\\.corrupt-.*").size(), 1u);
    // Both changes survive, 1 + 1 = 2, because the record in memory is what gets written, whatever
    // happened to the file.
    EXPECT_EQ(Restart().UserDataService().Get().bonusPointBalance, 2);
}

// No file gives empty text, but a file of zero bytes raises: it counts as damage and must not be
// taken for a first start.
TEST_F(SaveFormat, ReadFileRaisesForUnreadableFilesAndGivesEmptyTextForNone) {
    LocalFileStorage storage(kKey, SaveFile());
    EXPECT_EQ(storage.ReadFile(), "");
    PlantRaw(SaveFile(), std::string(17, 'x'));
    EXPECT_THROW(storage.ReadFile(), AesError);
    PlantRaw(SaveFile(), "");
    EXPECT_THROW(storage.ReadFile(), std::invalid_argument);
    PlantRaw(SaveFile(), Encrypted("ok", "another key 16by"));
    EXPECT_THROW(storage.ReadFile(), AesError);
}

TEST_F(SaveFormat, LoadAndStoreOfferJsonOfAnyTypeAndLogFailures) {
    using Counts = std::map<std::string, int>;
    LocalFileStorage storage(kKey, SaveFile());
    EXPECT_FALSE(storage.Load<Counts>().has_value());
    storage.Store(Counts{{"a", 1}, {"b", 2}});
    EXPECT_EQ(storage.ReadFile(), R"({"a":1,"b":2})");
    EXPECT_EQ(storage.Load<Counts>(), (Counts{{"a", 1}, {"b", 2}}));

    Engine::LogCapture log;
    // The file holds a JSON object, which is no list: the failure comes back as an empty result
    // and one logged error, not as an exception.
    EXPECT_FALSE(storage.Load<std::vector<int>>().has_value());
    EXPECT_EQ(log.Count(Engine::LogLevel::Error), 1);
    Engine::Files::SetWriteFaultForTesting(Engine::Files::WriteFault::BeforeRename);
    storage.Store(std::vector<int>{1});
    EXPECT_EQ(log.Count(Engine::LogLevel::Error), 2);
}

TEST_F(SaveFormat, TheMockPlatformKeepsNothingSoEveryStartIsFresh) {
    Platform::MockPlatformService mock;
    EXPECT_EQ(mock.LoadUserData(), "");
    PlantRecord(SaveFile(), RecordText(6));
    const std::string planted = RawBytes(SaveFile());
    // Replaced before the user data is first asked for, so that loading already goes through the
    // mock and yields the defaults instead of the 6 planted stages.
    game().SetPlatformServiceForTesting(std::make_unique<Platform::MockPlatformService>());
    UserDataService& data = game().UserDataService();
    EXPECT_EQ(data.Get().ToJsonText(), RecordText());
    data.PassStage(StageCategory::Basic, 1, 3);
    EXPECT_EQ(RawBytes(SaveFile()), planted);
}

}  // namespace
}  // namespace Quellfort::Testing
