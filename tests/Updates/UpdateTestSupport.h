// Fixtures of the updater tests: SZDD files, an Ed25519 key pair of the tests' own, and an
// updater that records what it is told.
#pragma once

#include <condition_variable>
#include <cstdint>
#include <memory>
#include <mutex>
#include <sodium.h>
#include <string>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "Platform/NamedMutex.h"
#include "Shared/Base/ErrorTextStore.h"
#include "Updates/Updater.h"

// The bytes in the SZDD format, as literal-only blocks: a control byte with all eight bits
// set (eight literals follow), the last block shorter.
inline std::string MakeSzdd(const std::string& bytes)
{
    std::string out("SZDD\x88\xF0\x27\x33", 8);
    out += 'A';   // the compression mode
    out += '\0';  // the missing last character of the file name: not stored
    const auto length = static_cast<std::uint32_t>(bytes.size());
    for (int shift = 0; shift < 32; shift += 8)
        out += static_cast<char>((length >> shift) & 0xFF);
    for (std::size_t i = 0; i < bytes.size(); i += 8) {
        out += '\xFF';
        out.append(bytes, i, 8);
    }
    return out;
}

// A key pair made for one test; the maker's private key is never in the repository.
class TestSigningKey {
public:
    TestSigningKey()
    {
        EXPECT_GE(sodium_init(), 0);
        crypto_sign_keypair(m_public, m_secret);
    }

    std::string PublicKey() const { return std::string(reinterpret_cast<const char*>(m_public), sizeof(m_public)); }
    std::string PublicKeyBase64() const { return Base64(m_public, sizeof(m_public)); }

    // Base64 of the signature over the target, one zero byte and the file's bytes.
    std::string Sign(const std::string& target, const std::string& bytes) const
    {
        std::string message = target;
        message.push_back('\0');
        message += bytes;
        unsigned char signature[crypto_sign_BYTES];
        crypto_sign_detached(signature, nullptr, reinterpret_cast<const unsigned char*>(message.data()),
                             message.size(), m_secret);
        return Base64(signature, sizeof(signature));
    }

private:
    static std::string Base64(const unsigned char* bytes, std::size_t length)
    {
        std::string text(sodium_base64_ENCODED_LEN(length, sodium_base64_VARIANT_ORIGINAL), '\0');
        sodium_bin2base64(text.data(), text.size(), bytes, length, sodium_base64_VARIANT_ORIGINAL);
        text.resize(text.size() - 1);
        return text;
    }

    unsigned char m_public[crypto_sign_PUBLICKEYBYTES];
    unsigned char m_secret[crypto_sign_SECRETKEYBYTES];
};

// Records every notification in order ("available", "none", "check failed", "ready",
// "failed"), the progress reports and the failure's error text. With GrabLockOnUpdate, the
// update's first question whether to go on takes the update lock for another holder first,
// so the update thread finds the lock taken.
class RecordingUpdater : public CUpdater {
public:
    RecordingUpdater() : CUpdater("test-instance-7", "kestrune-test-update") {}
    ~RecordingUpdater() override { CancelAndWait(); }

    void OnUpdateAvailable() override { Record("available"); }
    void OnReadyToUpdate() override { Record("ready"); }
    void OnUpdateFailed() override
    {
        {
            std::lock_guard guard(m_lock);
            m_failureText = GetErrorText();
        }
        Record("failed");
    }
    void OnNoUpdate() override { Record("none"); }
    void OnCheckFailed() override { Record("check failed"); }
    void OnProgress(int transferred, int total) override
    {
        {
            std::lock_guard guard(m_lock);
            m_progress.emplace_back(transferred, total);
        }
        Record("progress");
    }
    bool ShouldContinue() override
    {
        if (m_grabLock && IsUpdating() && !m_otherHolder) {
            m_otherHolder = std::make_unique<CNamedMutex>(GetLockPath());
            Record("lock taken elsewhere");
        }
        return CUpdater::ShouldContinue();
    }

    void GrabLockOnUpdate() { m_grabLock = true; }

    // Waits for the next notification other than a progress report and returns it.
    std::string WaitForEvent()
    {
        std::unique_lock guard(m_lock);
        const bool arrived = m_changed.wait_for(guard, std::chrono::seconds(60), [this] {
            return NextEvent() < m_events.size();
        });
        if (!arrived)
            return "nothing arrived";
        const std::size_t next = NextEvent();
        m_consumed = next + 1;
        return m_events[next];
    }

    std::vector<std::string> Events()
    {
        std::lock_guard guard(m_lock);
        return m_events;
    }
    std::vector<std::pair<int, int>> Progress()
    {
        std::lock_guard guard(m_lock);
        return m_progress;
    }
    std::string FailureText()
    {
        std::lock_guard guard(m_lock);
        return m_failureText;
    }

private:
    std::size_t NextEvent() const
    {
        std::size_t next = m_consumed;
        while (next < m_events.size() && m_events[next] == "progress")
            ++next;
        return next;
    }

    void Record(const std::string& event)
    {
        std::lock_guard guard(m_lock);
        m_events.push_back(event);
        m_changed.notify_all();
    }

    std::mutex m_lock;
    std::condition_variable m_changed;
    std::vector<std::string> m_events;
    std::size_t m_consumed = 0;
    std::vector<std::pair<int, int>> m_progress;
    std::string m_failureText;
    bool m_grabLock = false;
    std::unique_ptr<CNamedMutex> m_otherHolder;
};
