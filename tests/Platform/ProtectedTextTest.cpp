// Protected secrets: sealing and opening, refusal of altered or foreign texts, and the
// per-user key file (made private, reused, refused when unsafe, one key under races).
#include <gtest/gtest.h>

#include <fcntl.h>
#include <string>
#include <sys/stat.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <vector>

#include "Platform/ProtectedText.h"
#include "Support/ChildProcesses.h"
#include "Support/TestFiles.h"

namespace {

// Seals a secret that is expected to succeed. A failure is recorded but does not stop the caller,
// which then gets whatever text the result holds.
std::string Sealed(std::string_view secret, const std::string& folder)
{
    const ProtectedTextResult result = ProtectText(secret, folder);
    EXPECT_EQ(result.status, ProtectedTextStatus::Ok) << result.error;
    return result.text;
}

// Uses lstat so that a symbolic link is described itself, not the file it leads to. The checks on
// spoiled key files depend on that.
struct stat Lstat(const std::string& path)
{
    struct stat info {};
    EXPECT_EQ(lstat(path.c_str(), &info), 0) << path;
    return info;
}

}  // namespace

TEST(ProtectedText, SealsAnewEachTimeAndOpensToTheSameSecret)
{
    ScopedTempDir dir;
    struct Case {
        const char* name;
        std::string secret;
    };
    const Case cases[] = {
        {"empty", ""},
        {"plain", "s3cret"},
        {"UTF-8", "p\xC3\xA4ssw\xC3\xB6rd \xE2\x82\xAC"},
        {"with NUL", std::string("a\0b", 3)},
        {"long", std::string(1000, 'x')},
    };
    for (const Case& c : cases) {
        // The first call finds an empty folder and makes the key there; the later calls and cases
        // reuse it.
        const std::string first = Sealed(c.secret, dir.Path());
        const std::string second = Sealed(c.secret, dir.Path());
        EXPECT_TRUE(IsProtectedText(first)) << c.name;
        // rfind with position 0 tests for a prefix: it can match only at the start.
        EXPECT_EQ(first.rfind(kProtectedTextTag, 0), 0u) << c.name;
        EXPECT_NE(first, second) << c.name << ": the nonce must be fresh";
        // An empty secret is "found" at position 0 of any text, so the search would fail for it.
        // The three-byte secret is skipped as well.
        if (c.secret.size() > 3) {
            EXPECT_EQ(first.find(c.secret), std::string::npos) << c.name;
        }
        // Both texts must open although they differ, so what varies between them has to travel
        // inside the text.
        for (const std::string& stored : {first, second}) {
            const ProtectedTextResult opened = UnprotectText(stored, dir.Path());
            EXPECT_EQ(opened.status, ProtectedTextStatus::Ok) << c.name << ": " << opened.error;
            EXPECT_EQ(opened.text, c.secret) << c.name;
        }
    }
}

TEST(ProtectedText, RefusesAlteredCutOrForeignTexts)
{
    ScopedTempDir mine;
    // The key lives in the folder passed to the calls, so a second folder plays the part of a
    // second user.
    ScopedTempDir other;
    const std::string good = Sealed("s3cret", mine.Path());
    std::string flipped = good;
    const size_t middle = kProtectedTextTag.size() + 20;
    // The replacement is sure to differ from the old character and is still a base64 letter. The
    // refusal must therefore come from checking the content, not from failed decoding.
    flipped[middle] = flipped[middle] == 'A' ? 'B' : 'A';
    const std::string tag(kProtectedTextTag);

    struct Case {
        const char* name;
        std::string stored;
    };
    // Base64 works in groups of four characters. Cutting four leaves whole groups, so the loss
    // must be noticed in the content; cutting one leaves a broken group.
    const Case cases[] = {
        {"one character changed", flipped},
        {"last block cut", good.substr(0, good.size() - 4)},
        {"cut inside a block", good.substr(0, good.size() - 1)},
        {"tag only", tag},
        {"nonce only", tag + "AAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAA"},
        {"trailing text", good + "AAAA"},
        {"not base64", tag + "@@@@"},
        {"no tag", "s3cret"},
        {"sealed with another user's key", Sealed("s3cret", other.Path())},
    };
    for (const Case& c : cases) {
        const ProtectedTextResult result = UnprotectText(c.stored, mine.Path());
        EXPECT_EQ(result.status, ProtectedTextStatus::Refused) << c.name;
        EXPECT_EQ(result.text, "") << c.name;
        EXPECT_FALSE(result.error.empty()) << c.name;
        // The message must not reveal the secret. In the "no tag" case the input is the secret
        // itself, so a message that quotes the input would fail here.
        EXPECT_EQ(result.error.find("s3cret"), std::string::npos) << c.name;
    }
    // The untouched text still opens, so the refusals above did not disturb the key.
    EXPECT_EQ(UnprotectText(good, mine.Path()).text, "s3cret");
}

TEST(ProtectedText, KeyFileIsMadePrivateOnceAndReused)
{
    ScopedTempDir dir;
    ScopedTempDir elsewhere;
    const std::string keyPath = dir / kProtectionKeyFileName;

    // Opening never makes a key: no key could open the text then.
    const ProtectedTextResult withoutKey = UnprotectText(Sealed("x", elsewhere.Path()), dir.Path());
    // The text is sound but the folder has no key, so the status blames the key and the message
    // names its path. Refused is kept for faults in the text.
    EXPECT_EQ(withoutKey.status, ProtectedTextStatus::KeyUnusable);
    EXPECT_NE(withoutKey.error.find(keyPath), std::string::npos) << withoutKey.error;
    EXPECT_TRUE(FolderEntries(dir.Path()).empty());

    const std::string first = Sealed("one", dir.Path());
    // The Sealed call just above created the key file.
    const struct stat info = Lstat(keyPath);
    EXPECT_TRUE(S_ISREG(info.st_mode));
    // The mask covers the special bits too, so the mode has to be exactly 0600.
    EXPECT_EQ(info.st_mode & 07777, 0600u);
    EXPECT_EQ(info.st_uid, geteuid());
    // The key is 32 bytes; the spoiled files of 31 and 33 bytes in the next test lie just on
    // either side.
    EXPECT_EQ(info.st_size, 32);
    const std::string key = ReadFileBytes(keyPath);

    // A folder path with a trailing "/" names the same key file.
    const std::string second = Sealed("two", dir.Path() + "/");
    EXPECT_EQ(ReadFileBytes(keyPath), key);
    // The first text was sealed before the second call, so it opens only if that call kept the
    // key.
    EXPECT_EQ(UnprotectText(first, dir.Path()).text, "one");
    EXPECT_EQ(UnprotectText(second, dir.Path()).text, "two");
    EXPECT_EQ(FolderEntries(dir.Path()), std::vector<std::string>{kProtectionKeyFileName});
}

TEST(ProtectedText, RefusesAnUnsafeKeyFileAndLeavesItAlone)
{
    struct Case {
        const char* name;
        // Damages a valid key file in one way. The second path is a spare name in the same folder.
        // The lambdas capture nothing, so they convert to this plain function pointer, and they
        // return void, which the ASSERT macros inside require.
        void (*spoil)(const std::string& keyPath, const std::string& aside);
    };
    std::vector<Case> cases = {
        {"symbolic link",
         [](const std::string& key, const std::string& aside) {
             ASSERT_EQ(rename(key.c_str(), aside.c_str()), 0);
             // The link leads to the genuine key, so its content and mode are right and being a
             // link is the sole ground for refusal.
             ASSERT_EQ(symlink(aside.c_str(), key.c_str()), 0);
         }},
        {"readable by the group",
         [](const auto& key, const auto&) { ASSERT_EQ(chmod(key.c_str(), 0640), 0); }},
        {"writable by others",
         [](const auto& key, const auto&) { ASSERT_EQ(chmod(key.c_str(), 0602), 0); }},
        {"too short",
         [](const auto& key, const auto&) { ASSERT_EQ(truncate(key.c_str(), 31), 0); }},
        {"too long",
         [](const auto& key, const auto&) { ASSERT_EQ(truncate(key.c_str(), 33), 0); }},
        {"a folder",
         [](const std::string& key, const std::string&) {
             ASSERT_EQ(unlink(key.c_str()), 0);
             ASSERT_EQ(mkdir(key.c_str(), 0700), 0);
         }},
        {"a FIFO",
         [](const std::string& key, const std::string&) {
             ASSERT_EQ(unlink(key.c_str()), 0);
             // Opening a FIFO for reading normally blocks until a writer appears, so a careless
             // open would hang the test here.
             ASSERT_EQ(mkfifo(key.c_str(), 0600), 0);
         }},
    };
    // Only the superuser can give a file away.
    if (geteuid() == 0)
        cases.push_back({"owned by another user", [](const std::string& key, const std::string&) {
                             ASSERT_EQ(chown(key.c_str(), 65534, 65534), 0);
                         }});

    for (const Case& c : cases) {
        ScopedTempDir dir;
        const std::string keyPath = dir / kProtectionKeyFileName;
        // Sealing comes before the damage: it creates the key file to be spoiled and gives a text
        // that would open with the good key.
        const std::string sealed = Sealed("s3cret", dir.Path());
        c.spoil(keyPath, dir / "aside");
        // Taken after the damage, because the spoiled state is what both calls must leave alone.
        const struct stat before = Lstat(keyPath);

        const ProtectedTextResult opened = UnprotectText(sealed, dir.Path());
        EXPECT_EQ(opened.status, ProtectedTextStatus::KeyUnusable) << c.name;
        EXPECT_EQ(opened.text, "") << c.name;
        EXPECT_NE(opened.error.find(keyPath), std::string::npos) << c.name << ": " << opened.error;
        // Sealing must fail as well, not make a fresh key in place of the bad one. A new key could
        // not open texts sealed with the old one.
        const ProtectedTextResult made = ProtectText("new", dir.Path());
        EXPECT_EQ(made.status, ProtectedTextStatus::KeyUnusable) << c.name;
        EXPECT_EQ(made.text, "") << c.name;

        const struct stat after = Lstat(keyPath);
        EXPECT_EQ(after.st_mode, before.st_mode) << c.name;
        EXPECT_EQ(after.st_size, before.st_size) << c.name;
        // The same inode shows that the file was not replaced by another of equal mode and size;
        // the mode check above shows that it was not repaired.
        EXPECT_EQ(after.st_ino, before.st_ino) << c.name;
        EXPECT_EQ(after.st_mtim.tv_nsec, before.st_mtim.tv_nsec) << c.name;
    }
}

TEST(ProtectedText, ProcessesAndThreadsMakingTheKeyAtOnceShareOneKey)
{
    ScopedTempDir dir;
    ScopedTempDir results;
    constexpr int kProcesses = 6;
    // Nothing is written to this pipe. A read on it blocks while some process holds the write end
    // open, then returns 0, which releases the waiting children together.
    int gate[2];
    ASSERT_EQ(pipe(gate), 0);

    // Every child waits at the gate, then seals its own secret and writes the sealed text.
    std::vector<pid_t> children;
    for (int i = 0; i < kProcesses; ++i) {
        // The children are forked before the threads start, since a fork copies only the calling
        // thread and could leave locks held by others stuck in the child.
        const pid_t child = fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            // A child that kept its own copy of the write end would wait for itself forever.
            close(gate[1]);
            char byte = 0;
            static_cast<void>(read(gate[0], &byte, 1));
            const ProtectedTextResult result =
                ProtectText("process " + std::to_string(i), dir.Path());
            // The sealed texts go to a separate folder, so that the key folder can be checked for
            // leftovers.
            const std::string out = results / std::to_string(i);
            const int fd = open(out.c_str(), O_WRONLY | O_CREAT | O_EXCL, 0600);
            const bool ok = result.status == ProtectedTextStatus::Ok && fd >= 0 &&
                            write(fd, result.text.data(), result.text.size()) ==
                                static_cast<ssize_t>(result.text.size());
            // _exit keeps the child from returning into the test runner and from removing the
            // parent's temporary folders. The exit code carries the outcome back.
            _exit(ok ? 0 : 1);
        }
        children.push_back(child);
    }
    close(gate[0]);
    // Closing the parent's write end opens the gate once the children have closed theirs. The
    // threads start right after, to join the race for the key.
    close(gate[1]);
    std::string threadTexts[2];
    // The two threads write to different elements, so they need no lock, and the texts are read
    // only after both joins.
    std::thread first([&] { threadTexts[0] = ProtectText("thread 0", dir.Path()).text; });
    std::thread second([&] { threadTexts[1] = ProtectText("thread 1", dir.Path()).text; });
    first.join();
    second.join();
    // The children must be finished before their result files are read below.
    ExpectChildrenSucceeded(children);

    // One key file, no leftovers, and every sealed text opens with it.
    EXPECT_EQ(FolderEntries(dir.Path()), std::vector<std::string>{kProtectionKeyFileName});
    for (int i = 0; i < kProcesses; ++i) {
        const ProtectedTextResult opened =
            UnprotectText(ReadFileBytes(results / std::to_string(i)), dir.Path());
        // Had two racers each kept a key of their own, texts sealed with the one that did not end
        // up in the file would fail to open here.
        EXPECT_EQ(opened.text, "process " + std::to_string(i)) << opened.error;
    }
    for (int i = 0; i < 2; ++i)
        EXPECT_EQ(UnprotectText(threadTexts[i], dir.Path()).text, "thread " + std::to_string(i));
}
