// A TCP connection of the FTP client: connect with a time-out, send and receive with poll.
//
// Failures leave their FTP error code (Platform/FtpErrors.h) as the thread's last error.
// The socket is non-blocking throughout; every wait is bounded by the time-out it is given.
#pragma once

#include <cstddef>
#include <string>
#include <sys/socket.h>

class CFtpSocket {
public:
    CFtpSocket() = default;
    ~CFtpSocket();
    CFtpSocket(CFtpSocket&& other) noexcept;
    CFtpSocket& operator=(CFtpSocket&& other) noexcept;
    CFtpSocket(const CFtpSocket&) = delete;
    CFtpSocket& operator=(const CFtpSocket&) = delete;

    // Resolves the host (IPv4 or IPv6) and connects to the first of its addresses that answers.
    [[nodiscard]] bool ConnectHost(const std::string& host, int port, int timeoutMs);
    [[nodiscard]] bool ConnectAddress(const sockaddr* address, socklen_t length, int timeoutMs);

    [[nodiscard]] bool SendAll(const void* data, size_t length, int timeoutMs);
    // The number of bytes read, 0 at the end of the stream, -1 on failure.
    [[nodiscard]] long Receive(void* buffer, size_t size, int timeoutMs);

    [[nodiscard]] bool GetPeerAddress(sockaddr_storage* address, socklen_t* length) const;

    bool IsOpen() const { return m_fd >= 0; }
    void Close();

private:
    // Waits until the socket is ready for `events`; false (error set) on a time-out or failure.
    [[nodiscard]] bool WaitFor(short events, int timeoutMs);

    int m_fd = -1;
};
