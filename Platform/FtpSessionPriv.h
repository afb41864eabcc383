// Text handling of the FTP session that needs no connection: replies, passive addresses,
// listings, the proxy log-in commands and the line ends of text transfers.
#pragma once

#include <string>
#include <string_view>
#include <vector>

// Assembles one reply from the lines of the control connection, single- or multi-line.
class CFtpReplyParser {
public:
    enum class Status { NeedMore, Complete, Malformed };

    // Takes one line without its line end.
    Status AddLine(std::string_view line);
    int GetCode() const { return m_code; }
    // Every line of the reply, joined by "\n".
    const std::string& GetText() const { return m_text; }
    void Reset();

private:
    int m_code = 0;
    bool m_multiLine = false;
    std::string m_text;
};

// True when the text holds CR, LF or NUL, which would end or split a command line.
bool HasUnsafeFtpText(std::string_view text);

// The port of a 229 reply ("(|||port|)").
[[nodiscard]] bool ParseEpsvReply(std::string_view text, int* port);
// The IPv4 address (dotted) and port of a 227 reply ("h1,h2,h3,h4,p1,p2").
[[nodiscard]] bool ParsePasvReply(std::string_view text, std::string* address, int* port);
// The folder of a 257 reply: the first quoted text, "" standing for one quote.
[[nodiscard]] bool ParsePwdReply(std::string_view text, std::string* folder);
// True when a FEAT reply lists MLST, which brings MLSD with it.
bool FeatOffersMlst(std::string_view text);

// The bare entry names of a listing's data (lines ended by LF or CRLF): NLST lines lose any
// path part, MLSD lines their facts; the entries "." and ".." and MLSD's folder entries of the
// current and parent folder are left out.
std::vector<std::string> ParseListing(std::string_view data, bool mlsd);

// "USER user@host", with ":port" when the port is not 21.
std::string FormatProxyUserCommand(std::string_view user, std::string_view host, int port);
// verb + " " + host, with " port" when the port is not 21 ("OPEN", "SITE").
std::string FormatProxyHostCommand(std::string_view verb, std::string_view host, int port);

// Text transfer data with every LF that is not already preceded by CR sent as CR LF.
// `lastWasCr` carries the last byte's state from one chunk to the next.
std::string ToNetworkLineEnds(std::string_view data, bool* lastWasCr);

// A remote path split at its last "/": "/a/b" gives "/a" and "b", "/b" gives "/" and "b",
// "b" gives "" (the current folder) and "b".
void SplitRemotePath(std::string_view path, std::string* folder, std::string* name);
