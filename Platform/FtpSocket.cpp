/*
 * Owns one socket descriptor and runs connecting, sending and receiving on it as a poll followed
 * by the system call. ConnectHost resolves a name and tries ConnectAddress on each result until
 * one succeeds; SendAll and Receive then work on the connected descriptor. A descriptor of -1
 * means closed, and connecting again first closes what was open.
 */
#include "Platform/FtpSocket.h"

#include <cerrno>
#include <memory>
#include <netdb.h>
#include <poll.h>
#include <unistd.h>
#include <utility>

#include "Platform/FtpErrors.h"

namespace {

// One freeaddrinfo call on the head releases the whole linked list, so entries must not be used
// after the owner goes.
struct AddressListDeleter {
    void operator()(addrinfo* list) const { freeaddrinfo(list); }
};

}  // namespace

CFtpSocket::~CFtpSocket()
{
    Close();
}

// The source is left at -1, so its destructor does not close the descriptor that has moved here.
CFtpSocket::CFtpSocket(CFtpSocket&& other) noexcept : m_fd(std::exchange(other.m_fd, -1)) {}

CFtpSocket& CFtpSocket::operator=(CFtpSocket&& other) noexcept
{
    // Without this check a self-move would close the very descriptor it should keep.
    if (this != &other) {
        Close();
        m_fd = std::exchange(other.m_fd, -1);
    }
    return *this;
}

void CFtpSocket::Close()
{
    if (m_fd >= 0) {
        ::close(m_fd);
        m_fd = -1;
    }
}

bool CFtpSocket::ConnectHost(const std::string& host, int port, int timeoutMs)
{
    Close();
    addrinfo hints{};
    hints.ai_family = AF_UNSPEC;
    hints.ai_socktype = SOCK_STREAM;
    hints.ai_protocol = IPPROTO_TCP;
    addrinfo* found = nullptr;
    const std::string service = std::to_string(port);
    if (host.empty() || getaddrinfo(host.c_str(), service.c_str(), &hints, &found) != 0 ||
        found == nullptr) {
        SetFtpLastError(kFtpErrorHostNotFound);
        return false;
    }
    const std::unique_ptr<addrinfo, AddressListDeleter> list(found);
    // The time-out applies to each address, not to the loop: three silent addresses at 5000 ms can
    // take 15 seconds. If all fail, the error left is that of the last one tried.
    for (const addrinfo* entry = list.get(); entry != nullptr; entry = entry->ai_next) {
        if (ConnectAddress(entry->ai_addr, entry->ai_addrlen, timeoutMs))
            return true;
    }
    return false;
}

bool CFtpSocket::ConnectAddress(const sockaddr* address, socklen_t length, int timeoutMs)
{
    Close();
    // Being non-blocking, connect returns at once with EINPROGRESS and the wait can be bounded by
    // poll. SOCK_CLOEXEC keeps the descriptor out of programs started with exec.
    m_fd = ::socket(address->sa_family, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
    if (m_fd < 0) {
        SetFtpLastError(kFtpErrorConnectFailed);
        return false;
    }
    if (::connect(m_fd, address, length) != 0) {
        if (errno != EINPROGRESS) {
            Close();
            SetFtpLastError(kFtpErrorConnectFailed);
            return false;
        }
        if (!WaitFor(POLLOUT, timeoutMs)) {
            Close();
            return false;
        }
        // A socket also becomes writable when its connect has failed, so SO_ERROR has to tell the
        // two outcomes apart.
        int result = 0;
        socklen_t resultLength = sizeof(result);
        if (getsockopt(m_fd, SOL_SOCKET, SO_ERROR, &result, &resultLength) != 0 || result != 0) {
            Close();
            SetFtpLastError(kFtpErrorConnectFailed);
            return false;
        }
    }
    return true;
}

bool CFtpSocket::WaitFor(short events, int timeoutMs)
{
    pollfd entry{m_fd, events, 0};
    for (;;) {
        const int ready = ::poll(&entry, 1, timeoutMs);
        // Error and hang-up conditions count as ready too; the caller's next system call then
        // reports them. An interrupted poll starts again with the full time-out.
        if (ready > 0)
            return true;
        if (ready == 0) {
            SetFtpLastError(kFtpErrorTimeout);
            return false;
        }
        if (errno != EINTR) {
            SetFtpLastError(kFtpErrorNetwork);
            return false;
        }
    }
}

bool CFtpSocket::SendAll(const void* data, size_t length, int timeoutMs)
{
    if (m_fd < 0) {
        SetFtpLastError(kFtpErrorNotConnected);
        return false;
    }
    const char* next = static_cast<const char*>(data);
    while (length > 0) {
        // The time-out covers each wait, so a slow but moving peer can take longer in total. After
        // a failure part of the data may already have been sent.
        if (!WaitFor(POLLOUT, timeoutMs))
            return false;
        // MSG_NOSIGNAL: a peer that went away must give an error, not end the process.
        const ssize_t sent = ::send(m_fd, next, length, MSG_NOSIGNAL);
        if (sent < 0) {
            if (errno == EINTR || errno == EAGAIN || errno == EWOULDBLOCK)
                continue;
            SetFtpLastError(errno == EPIPE || errno == ECONNRESET ? kFtpErrorConnectionClosed
                                                                  : kFtpErrorNetwork);
            return false;
        }
        // send may accept only part: if it takes 4096 of 10000 bytes, the next round offers the
        // remaining 5904.
        next += sent;
        length -= static_cast<size_t>(sent);
    }
    return true;
}

long CFtpSocket::Receive(void* buffer, size_t size, int timeoutMs)
{
    if (m_fd < 0) {
        SetFtpLastError(kFtpErrorNotConnected);
        return -1;
    }
    for (;;) {
        if (!WaitFor(POLLIN, timeoutMs))
            return -1;
        const ssize_t received = ::recv(m_fd, buffer, size, 0);
        // Zero passes through as the end of the stream, so `size` must be above 0 or an empty read
        // would look the same.
        if (received >= 0)
            return static_cast<long>(received);
        // Readiness can be gone by the time recv runs, so these errors lead back to the wait.
        if (errno == EINTR || errno == EAGAIN || errno == EWOULDBLOCK)
            continue;
        SetFtpLastError(errno == ECONNRESET ? kFtpErrorConnectionClosed : kFtpErrorNetwork);
        return -1;
    }
}

bool CFtpSocket::GetPeerAddress(sockaddr_storage* address, socklen_t* length) const
{
    *length = sizeof(*address);
    // getpeername reads `length` as the room available and replaces it with the address's real
    // size.
    return m_fd >= 0 && getpeername(m_fd, reinterpret_cast<sockaddr*>(address), length) == 0;
}
