/*
 * Turns a secret into tagged base64 text and back with libsodium's secretbox, under a random key
 * kept in a file in the caller's folder. Both directions get the key from GetKey, which checks the
 * file's type, owner, mode and size on every read. ProtectText may create a missing key file;
 * UnprotectText does not, because a new key could not open text made with an earlier one. After
 * the tag, the text encodes the nonce, the MAC and the ciphertext, in that order.
 */
#include "Platform/ProtectedText.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <sodium.h>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

#include "Platform/SystemError.h"

namespace {

constexpr size_t kKeySize = crypto_secretbox_KEYBYTES;
constexpr size_t kNonceSize = crypto_secretbox_NONCEBYTES;
constexpr size_t kMacSize = crypto_secretbox_MACBYTES;
// The standard alphabet with "=" padding. Encoding and decoding share this constant, and text
// already stored depends on it.
constexpr int kBase64Variant = sodium_base64_VARIANT_ORIGINAL;

// The key is wiped when it goes out of scope.
struct Key {
    // Copying is deleted below, so that no second copy of the key is made by accident.
    unsigned char bytes[kKeySize] = {};

    Key() = default;
    Key(const Key&) = delete;
    Key& operator=(const Key&) = delete;
    ~Key() { sodium_memzero(bytes, sizeof bytes); }
};

class FileDescriptor {
public:
    explicit FileDescriptor(int fd) : m_fd(fd) {}
    ~FileDescriptor()
    {
        if (m_fd >= 0)
            close(m_fd);
    }
    FileDescriptor(const FileDescriptor&) = delete;
    FileDescriptor& operator=(const FileDescriptor&) = delete;

    int Get() const { return m_fd; }
    // Closes now, so that a failing close (a lost write) can be seen.
    bool Close()
    {
        // The member is cleared before closing, so the destructor cannot close the same number
        // again after another thread has been given it.
        const int fd = m_fd;
        m_fd = -1;
        return close(fd) == 0;
    }

private:
    int m_fd;
};

// sodium_init is run once, whichever thread comes first.
bool SodiumReady()
{
    // A function-local static is initialised once even when threads race. sodium_init gives 1 when
    // the library is already initialised, which is success too, hence ">= 0".
    static const bool ready = sodium_init() >= 0;
    return ready;
}

std::string Quoted(const std::string& path)
{
    return "\"" + path + "\"";
}

// With no description for the code, the text ends in the bare number, such as "error 5".
std::string SystemFailure(const std::string& what, int error)
{
    const std::string description = SystemErrorDescription(static_cast<unsigned>(error));
    return what + ": " + (description.empty() ? "error " + std::to_string(error) : description);
}

enum class KeyFileState { Read, Missing, Refused };

// Reads the key file, refusing one that is not safe to trust. A FIFO put in its place
// must not block the open, hence O_NONBLOCK.
KeyFileState ReadKeyFile(const std::string& path, Key& key, std::string& error)
{
    const FileDescriptor file(
        open(path.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC | O_NOCTTY));
    if (file.Get() < 0) {
        const int code = errno;
        // Only ENOENT counts as missing and may lead to a new key. Any other failure is Refused,
        // so an existing but unreadable key file is never taken for an absent one.
        if (code == ENOENT)
            return KeyFileState::Missing;
        error = code == ELOOP ? "the key file " + Quoted(path) + " is a symbolic link"
                              : SystemFailure("cannot open the key file " + Quoted(path), code);
        return KeyFileState::Refused;
    }
    struct stat info {};
    // fstat examines the file already open, so the checks apply to the very file read below even
    // if the path is replaced meanwhile.
    if (fstat(file.Get(), &info) != 0) {
        error = SystemFailure("cannot examine the key file " + Quoted(path), errno);
        return KeyFileState::Refused;
    }
    if (!S_ISREG(info.st_mode))
        error = "the key file " + Quoted(path) + " is not a regular file";
    else if (info.st_uid != geteuid())
        error = "the key file " + Quoted(path) + " belongs to another user";
    else if ((info.st_mode & 077) != 0)
        error = "the key file " + Quoted(path) + " is open to other users (it must be mode 0600)";
    else if (info.st_size != static_cast<off_t>(kKeySize))
        error = "the key file " + Quoted(path) + " has the wrong size";
    // `error` serves as the verdict of the checks above, so it must be empty when this function is
    // called.
    if (!error.empty())
        return KeyFileState::Refused;

    size_t done = 0;
    while (done < kKeySize) {
        const ssize_t got = read(file.Get(), key.bytes + done, kKeySize - done);
        if (got < 0 && errno == EINTR)
            continue;
        // A return of 0 is the end of the file: it became shorter after its size was checked. The
        // key may then be partly filled, and the Refused state keeps callers from using it.
        if (got <= 0) {
            error = got < 0 ? SystemFailure("cannot read the key file " + Quoted(path), errno)
                            : "the key file " + Quoted(path) + " has the wrong size";
            return KeyFileState::Refused;
        }
        done += static_cast<size_t>(got);
    }
    return KeyFileState::Read;
}

// write may take fewer bytes than asked, so the loop continues from where it stopped. On failure
// errno still belongs to the failing write, and CreateKeyFile reports it.
bool WriteAll(int fd, const unsigned char* bytes, size_t size)
{
    size_t done = 0;
    while (done < size) {
        const ssize_t written = write(fd, bytes + done, size - done);
        if (written < 0 && errno == EINTR)
            continue;
        if (written <= 0)
            return false;
        done += static_cast<size_t>(written);
    }
    return true;
}

// Publishes the finished temporary file under `path` unless a key is already there.
// EEXIST means another thread or process made the key first: its key is the one to use.
bool PublishKeyFile(const std::string& temporary, const std::string& path, std::string& error)
{
    if (link(temporary.c_str(), path.c_str()) == 0 || errno == EEXIST)
        return true;
    // File systems without hard links: a rename that never replaces does the same.
    if (renameat2(AT_FDCWD, temporary.c_str(), AT_FDCWD, path.c_str(), RENAME_NOREPLACE) == 0 ||
        errno == EEXIST)
        return true;
    error = SystemFailure("cannot create the key file " + Quoted(path), errno);
    return false;
}

// Writes a new random key under a temporary name, complete and synced, then publishes it,
// so that no reader ever sees a half-written key file.
bool CreateKeyFile(const std::string& path, std::string& error)
{
    // The temporary file lies beside the final one because neither a hard link nor a rename can
    // cross file systems. The process id and a random number keep concurrent creators apart, and
    // O_EXCL refuses a name already in use.
    const std::string temporary = path + ".new-" + std::to_string(getpid()) + "-" +
                                  std::to_string(randombytes_random());
    FileDescriptor file(
        open(temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600));
    if (file.Get() < 0) {
        error = SystemFailure("cannot create the key file " + Quoted(path), errno);
        return false;
    }
    Key fresh;
    randombytes_buf(fresh.bytes, sizeof fresh.bytes);
    // The umask may only narrow the mode, but the owner must keep read and write.
    const bool written = fchmod(file.Get(), 0600) == 0 &&
                         WriteAll(file.Get(), fresh.bytes, sizeof fresh.bytes) &&
                         fsync(file.Get()) == 0;
    // The && chain stops at the first failing step, so errno is that step's; it is saved before
    // Close can change it.
    const int code = errno;
    const bool closed = file.Close();
    bool published = false;
    if (!written || !closed)
        error = SystemFailure("cannot write the key file " + Quoted(path), written ? errno : code);
    else
        published = PublishKeyFile(temporary, path, error);
    // Runs after success and failure alike. After a link it removes the second name of the key
    // file; after a rename the name is already gone and the failure is ignored.
    unlink(temporary.c_str());
    return published;
}

bool GetKey(const std::string& folder, bool create, Key& key, std::string& error)
{
    if (folder.empty()) {
        error = "no folder for the key file";
        return false;
    }
    // "/a" and "/a/" lead to the same path.
    const std::string path =
        folder + (folder.back() == '/' ? "" : "/") + kProtectionKeyFileName;
    KeyFileState state = ReadKeyFile(path, key, error);
    if (state == KeyFileState::Missing) {
        if (!create) {
            error = "there is no key file " + Quoted(path);
            return false;
        }
        if (!CreateKeyFile(path, error))
            return false;
        // The key is read back from the file, not taken from CreateKeyFile, because another
        // creator may have published first. All of them then use the one key that stands there.
        state = ReadKeyFile(path, key, error);
        if (state == KeyFileState::Missing)
            error = "the key file " + Quoted(path) + " disappeared after it was made";
    }
    return state == KeyFileState::Read;
}

ProtectedTextResult Failure(ProtectedTextStatus status, std::string error)
{
    return {status, std::string(), std::move(error)};
}

const unsigned char* Bytes(std::string_view text)
{
    // An empty view may have no data pointer; the library still wants one.
    return reinterpret_cast<const unsigned char*>(text.empty() ? "" : text.data());
}

}  // namespace

bool IsProtectedText(std::string_view text)
{
    // substr stops at the end of the text, so one shorter than the tag simply compares unequal.
    // Only the tag is examined; a damaged body still answers true.
    return text.substr(0, kProtectedTextTag.size()) == kProtectedTextTag;
}

ProtectedTextResult ProtectText(std::string_view secret, const std::string& keyFolder)
{
    if (!SodiumReady())
        return Failure(ProtectedTextStatus::KeyUnusable, "the cryptography library cannot start");
    Key key;
    std::string error;
    if (!GetKey(keyFolder, true, key, error))
        return Failure(ProtectedTextStatus::KeyUnusable, std::move(error));

    // The ciphertext is as long as the secret, so 5 bytes give a box of 24 + 16 + 5 = 45. The
    // nonce is new for each call, so equal secrets give different texts, and it is stored at the
    // front because opening needs it.
    std::vector<unsigned char> box(kNonceSize + kMacSize + secret.size());
    randombytes_buf(box.data(), kNonceSize);
    crypto_secretbox_easy(box.data() + kNonceSize, Bytes(secret), secret.size(), box.data(),
                          key.bytes);
    // The macro counts the terminating NUL: 45 bytes need 61 characters, and the resize below cuts
    // the string to the 60 that are text.
    std::string encoded(sodium_base64_ENCODED_LEN(box.size(), kBase64Variant), '\0');
    sodium_bin2base64(encoded.data(), encoded.size(), box.data(), box.size(), kBase64Variant);
    encoded.resize(std::strlen(encoded.c_str()));
    return {ProtectedTextStatus::Ok, std::string(kProtectedTextTag) + encoded, std::string()};
}

ProtectedTextResult UnprotectText(std::string_view stored, const std::string& keyFolder)
{
    // Form and encoding are checked before the key is fetched, so malformed text is Refused
    // whatever the state of the key file.
    if (!IsProtectedText(stored))
        return Failure(ProtectedTextStatus::Refused, "the text is not in protected form");
    if (!SodiumReady())
        return Failure(ProtectedTextStatus::KeyUnusable, "the cryptography library cannot start");

    const std::string_view body = stored.substr(kProtectedTextTag.size());
    // Four characters decode to at most three bytes: 60 characters reserve 48, enough for the 45
    // of the example in ProtectText. The extra 3 cover a length that is not a multiple of four.
    std::vector<unsigned char> box(body.size() / 4 * 3 + 3);
    size_t size = 0;
    const char* end = nullptr;
    // Given an end pointer, the decoder stops at a foreign character without failing, so `end`
    // must be compared with the end of the text. The minimum size keeps the subtraction for the
    // secret's length from wrapping: 40 bytes are an empty secret, 39 are refused.
    if (body.empty() ||
        sodium_base642bin(box.data(), box.size(), body.data(), body.size(), nullptr, &size, &end,
                          kBase64Variant) != 0 ||
        end != body.data() + body.size() || size < kNonceSize + kMacSize)
        return Failure(ProtectedTextStatus::Refused, "the protected text is damaged");

    Key key;
    std::string error;
    if (!GetKey(keyFolder, false, key, error))
        return Failure(ProtectedTextStatus::KeyUnusable, std::move(error));
    std::string secret(size - kNonceSize - kMacSize, '\0');
    // The MAC is verified before anything is decrypted, so a wrong key and altered bytes look the
    // same here and share one message.
    if (crypto_secretbox_open_easy(reinterpret_cast<unsigned char*>(secret.data()),
                                   box.data() + kNonceSize, size - kNonceSize, box.data(),
                                   key.bytes) != 0)
        return Failure(ProtectedTextStatus::Refused,
                       "the protected text was made with another key or has been altered");
    return {ProtectedTextStatus::Ok, std::move(secret), std::string()};
}
