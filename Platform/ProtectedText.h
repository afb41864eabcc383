// Protects short secrets (remembered passwords) so that only the current user can read them.
//
// A secret is sealed with libsodium's secretbox (XSalsa20-Poly1305) under a random per-user
// key and a fresh random nonce, and written as kProtectedTextTag + base64(nonce || sealed).
// The key lives in the file kProtectionKeyFileName of the folder the caller names (the
// user's application-data folder). The file is made on first use, mode 0600; two threads or
// processes making it at once end with one key, the one that both then use. A key file that
// is a symbolic link, not a regular file, owned by another user, open to group or others, or
// of the wrong size is refused and left as it is: replacing it would lose every secret sealed
// with it, and a file others can read is no protection.
//
// Error texts say what failed and where, never what the secret is. Thread-safe.
#pragma once

#include <string>
#include <string_view>

inline constexpr std::string_view kProtectedTextTag = "kx-sealed:1:";
inline constexpr const char* kProtectionKeyFileName = "password-protection.key";

enum class ProtectedTextStatus {
    Ok,
    KeyUnusable,  // the key file could not be made or read, or was refused
    Refused,      // not a protected text that the user's key opens (other key, altered, cut)
};

struct ProtectedTextResult {
    ProtectedTextStatus status = ProtectedTextStatus::Ok;
    std::string text;   // the protected text, or the secret; empty unless Ok
    std::string error;  // why, unless Ok
};

// Whether the text carries the protected form's tag (it may still be refused).
bool IsProtectedText(std::string_view text);

// Seals `secret` with the user's key, making the key file when it is missing.
[[nodiscard]] ProtectedTextResult ProtectText(std::string_view secret,
                                              const std::string& keyFolder);
// Opens a text made by ProtectText. A missing key file is not made: nothing could open then.
[[nodiscard]] ProtectedTextResult UnprotectText(std::string_view stored,
                                                const std::string& keyFolder);
