/*
 * Checks the text handling beneath the FTP session without a network: assembling server replies,
 * reading passive-mode, folder, feature and listing answers, formatting proxy commands, and
 * preparing text and paths for sending. Most tests walk a table of inputs and expected results,
 * with the row's name or input added to failure messages. Two helpers carry state between calls,
 * the reply parser from line to line and the line-end conversion from chunk to chunk, so their
 * rows hold sequences instead of single inputs.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Platform/FtpSessionPriv.h"

namespace {

// One server reply fed line by line. `code` and `text` are compared only when the last status is
// 'c', so the malformed rows carry 0 and an empty text as fillers.
struct ReplyCase {
    const char* name;
    std::vector<std::string> lines;
    // Status after each line: 'n' need more, 'c' complete, 'm' malformed.
    std::string statuses;
    int code;
    std::string text;
};

// Turns a status into one letter, so that a whole sequence compares as a string. The '?' for a
// value outside the enumeration occurs in no expected string and therefore fails the row.
char StatusLetter(CFtpReplyParser::Status status)
{
    switch (status) {
    case CFtpReplyParser::Status::NeedMore:
        return 'n';
    case CFtpReplyParser::Status::Complete:
        return 'c';
    case CFtpReplyParser::Status::Malformed:
        return 'm';
    }
    return '?';
}

// A multi-line reply opens with a code and a dash and ends only at the same code followed by a
// blank. In the 230 row, "230-still", "123 not the end" and "2300 neither" each miss one part of
// that, so the status stays 'n' until "230 Done". The text keeps the lines joined by a line feed,
// codes included.
TEST(FtpReplyParserTest, AssemblesSingleAndMultiLineReplies)
{
    const ReplyCase cases[] = {
        {"single line", {"220 Ready."}, "c", 220, "220 Ready."},
        {"bare code", {"200"}, "c", 200, "200"},
        {"multi-line",
         {"211-Features:", " MLST type*;size*;", " UTF8", "211 End"},
         "nnnc",
         211,
         "211-Features:\n MLST type*;size*;\n UTF8\n211 End"},
        // Inner lines may start with digits, even with another code and a blank.
        {"inner lines with codes",
         {"230-Welcome", "230-still", "123 not the end", "2300 neither", "230 Done"},
         "nnnnc",
         230,
         "230-Welcome\n230-still\n123 not the end\n2300 neither\n230 Done"},
        {"same code with dash does not end", {"250-a", "250-b", "250 c"}, "nnc", 250, "250-a\n250-b\n250 c"},
        {"not a code", {"hello"}, "m", 0, ""},
        {"code out of range", {"620 odd"}, "m", 0, ""},
        {"code glued to text", {"220Ready"}, "m", 0, ""},
        {"two digits", {"22 x"}, "m", 0, ""},
    };
    for (const ReplyCase& c : cases) {
        SCOPED_TRACE(c.name);
        // A new parser for each row, since lines left from an earlier reply would change how the
        // next ones are read.
        CFtpReplyParser parser;
        std::string statuses;
        for (const std::string& line : c.lines)
            statuses += StatusLetter(parser.AddLine(line));
        EXPECT_EQ(statuses, c.statuses);
        if (c.statuses.back() == 'c') {
            EXPECT_EQ(parser.GetCode(), c.code);
            EXPECT_EQ(parser.GetText(), c.text);
        }
    }
}

// Without the reset the parser would still be inside the 150 reply, and "226 Done." would be taken
// as an inner line with another code, giving NeedMore instead of Complete.
TEST(FtpReplyParserTest, ResetStartsANewReply)
{
    CFtpReplyParser parser;
    ASSERT_EQ(parser.AddLine("150-Opening"), CFtpReplyParser::Status::NeedMore);
    parser.Reset();
    EXPECT_EQ(parser.AddLine("226 Done."), CFtpReplyParser::Status::Complete);
    EXPECT_EQ(parser.GetCode(), 226);
    EXPECT_EQ(parser.GetText(), "226 Done.");
}

TEST(FtpSessionPrivTest, ParsesPassiveReplies)
{
    struct EpsvCase {
        const char* name;
        const char* text;
        bool ok;
        int port;
    };
    // The delimiter may be another character than '|', but the two fields before the port have to
    // be empty and the closing parenthesis present. Ports run from 1 to 65535, so 0 and 65536 are
    // both refused.
    const EpsvCase epsvCases[] = {
        {"usual", "229 Entering extended passive mode (|||52341|).", true, 52341},
        {"other delimiter", "229 Extended (!!!21!)", true, 21},
        {"port too large", "229 x (|||65536|)", false, 0},
        {"port zero", "229 x (|||0|)", false, 0},
        {"address given", "229 x (|1|127.0.0.1|2000|)", false, 0},
        {"unclosed", "229 x (|||2000", false, 0},
        {"no parenthesis", "229 |||2000|", false, 0},
    };
    for (const EpsvCase& c : epsvCases) {
        SCOPED_TRACE(c.name);
        // No row expects -1, so a parser that reports success without storing a port is caught.
        int port = -1;
        EXPECT_EQ(ParseEpsvReply(c.text, &port), c.ok);
        if (c.ok) {
            EXPECT_EQ(port, c.port);
        }
    }

    struct PasvCase {
        const char* name;
        const char* text;
        bool ok;
        const char* address;
        int port;
    };
    // The last two numbers are the high and low byte of the port: 203 * 256 + 187 = 52155, and 4 *
    // 256 + 1 = 1025. The parentheses are optional, and the lone 2 in "Mode 2 on" must not be
    // taken for the first of the six numbers.
    const PasvCase pasvCases[] = {
        {"parenthesised", "227 Entering passive mode (127,0,0,1,203,187).", true, "127.0.0.1", 52155},
        {"bare numbers", "227 =192,168,1,20,4,1", true, "192.168.1.20", 1025},
        {"digits in the text first", "227 Mode 2 on (10,0,0,7,0,21)", true, "10.0.0.7", 21},
        {"number above 255", "227 (127,0,0,256,1,1)", false, "", 0},
        {"five numbers", "227 (127,0,0,1,1)", false, "", 0},
        {"port zero", "227 (127,0,0,1,0,0)", false, "", 0},
    };
    for (const PasvCase& c : pasvCases) {
        SCOPED_TRACE(c.name);
        std::string address;
        int port = -1;
        EXPECT_EQ(ParsePasvReply(c.text, &address, &port), c.ok);
        if (c.ok) {
            EXPECT_EQ(address, c.address);
            EXPECT_EQ(port, c.port);
        }
    }
}

TEST(FtpSessionPrivTest, ParsesFolderAndFeatureReplies)
{
    std::string folder;
    ASSERT_TRUE(ParsePwdReply("257 \"/home/web\" is the current directory.", &folder));
    EXPECT_EQ(folder, "/home/web");
    // A quote inside the folder name arrives doubled and is halved again, so the name ends at the
    // first quote that has no partner.
    ASSERT_TRUE(ParsePwdReply("257 \"/say \"\"hi\"\"\" is current.", &folder));
    EXPECT_EQ(folder, "/say \"hi\"");
    ASSERT_TRUE(ParsePwdReply("257 \"/\"", &folder));
    EXPECT_EQ(folder, "/");
    EXPECT_FALSE(ParsePwdReply("257 /no/quotes", &folder));
    EXPECT_FALSE(ParsePwdReply("257 \"/unclosed", &folder));

    // The feature is matched as a whole word and in either letter case: "mlst" counts, while
    // "MLSTX" does not.
    EXPECT_TRUE(FeatOffersMlst("211-Features:\n MDTM\n MLST type*;size*;modify*;\n211 End"));
    EXPECT_TRUE(FeatOffersMlst("211-Features:\n mlst\n211 End"));
    EXPECT_FALSE(FeatOffersMlst("211-Features:\n MDTM\n SIZE\n211 End"));
    EXPECT_FALSE(FeatOffersMlst("211-Features:\n MLSTX\n211 End"));
    EXPECT_FALSE(FeatOffersMlst("500 FEAT not understood."));
}

TEST(FtpSessionPrivTest, ListingsGiveBareNames)
{
    struct ListingCase {
        const char* name;
        std::string data;
        bool mlsd;
        std::vector<std::string> names;
    };
    // Plain listings are cut to the part after the last slash. In MLSD lines the name begins after
    // the first blank, so "a b.htm" and "a;b" stay whole, and a line without that blank yields no
    // name. The entries for the folder itself and its parent are dropped in both forms.
    const ListingCase cases[] = {
        {"nlst bare", "a.htm\r\nb c.txt\r\n", false, {"a.htm", "b c.txt"}},
        {"nlst with paths", "/site/a.htm\r\nsub/b.htm\nc.htm", false, {"a.htm", "b.htm", "c.htm"}},
        {"nlst dots and blank lines", ".\r\n..\r\n\r\nx\r\n", false, {"x"}},
        {"mlsd",
         "type=cdir;modify=20240101000000; .\r\n"
         "type=pdir;modify=20240101000000; ..\r\n"
         "type=file;size=3;modify=20240101000000; a b.htm\r\n"
         "type=dir;modify=20240101000000; sub\r\n"
         "Type=File;Size=1; kx120.tmp\r\n",
         true,
         {"a b.htm", "sub", "kx120.tmp"}},
        {"mlsd name with semicolon", "type=file;size=1; a;b\r\n", true, {"a;b"}},
        {"mlsd without facts", " plain\r\n", true, {"plain"}},
        {"mlsd malformed line", "type=file;size=1;\r\n", true, {}},
        {"empty", "", false, {}},
    };
    for (const ListingCase& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(ParseListing(c.data, c.mlsd), c.names);
    }
}

// The port is joined with a colon in the USER form but stands after a blank in the host form; 21
// is left out of both.
TEST(FtpSessionPrivTest, ProxyCommandsNameThePortOnlyWhenNotTheDefault)
{
    EXPECT_EQ(FormatProxyUserCommand("web", "ftp.example.org", 21), "USER web@ftp.example.org");
    EXPECT_EQ(FormatProxyUserCommand("web", "ftp.example.org", 2121), "USER web@ftp.example.org:2121");
    EXPECT_EQ(FormatProxyHostCommand("OPEN", "ftp.example.org", 21), "OPEN ftp.example.org");
    EXPECT_EQ(FormatProxyHostCommand("SITE", "ftp.example.org", 990), "SITE ftp.example.org 990");
}

TEST(FtpSessionPrivTest, TextTransfersSendCrLfAcrossChunks)
{
    struct LineEndCase {
        const char* name;
        std::vector<std::string> chunks;
        std::string wire;
    };
    // The split row shows why state is needed: after "a\r" the flag is set, so the line feed
    // opening the next chunk gets no second carriage return. Without the flag the result would be
    // "a\r\r\nb".
    const LineEndCase cases[] = {
        {"lf lines", {"a\nb\n"}, "a\r\nb\r\n"},
        {"crlf kept", {"a\r\nb\r\n"}, "a\r\nb\r\n"},
        {"cr and lf split between chunks", {"a\r", "\nb"}, "a\r\nb"},
        {"lf starting a chunk after text", {"a", "\nb"}, "a\r\nb"},
        {"lone cr kept", {"a\rb"}, "a\rb"},
        {"empty lines", {"\n\n"}, "\r\n\r\n"},
        {"empty chunk keeps state", {"a\r", "", "\n"}, "a\r\n"},
    };
    for (const LineEndCase& c : cases) {
        SCOPED_TRACE(c.name);
        // One flag lasts for a whole transfer and starts as false, so a leading line feed is
        // completed with a carriage return.
        bool lastWasCr = false;
        std::string wire;
        for (const std::string& chunk : c.chunks)
            wire += ToNetworkLineEnds(chunk, &lastWasCr);
        EXPECT_EQ(wire, c.wire);
    }
}

TEST(FtpSessionPrivTest, UnsafeTextAndPathSplitting)
{
    // Blanks and letters outside ASCII are allowed; only characters that would end or cut a
    // command line are refused.
    EXPECT_FALSE(HasUnsafeFtpText("/htdocs/a b/ä.htm"));
    EXPECT_TRUE(HasUnsafeFtpText("a\rDELE x"));
    EXPECT_TRUE(HasUnsafeFtpText("a\nDELE x"));
    // The explicit length keeps the zero byte and the b; built from the literal alone, the string
    // would end after the a.
    EXPECT_TRUE(HasUnsafeFtpText(std::string("a\0b", 3)));

    struct SplitCase {
        const char* path;
        const char* folder;
        const char* name;
    };
    // A file in the root gives "/" and a bare name gives an empty folder, so the two remain
    // distinguishable. A trailing slash leaves the name empty.
    const SplitCase cases[] = {
        {"/a/b/kx10.tmp", "/a/b", "kx10.tmp"},
        {"/kx10.tmp", "/", "kx10.tmp"},
        {"kx10.tmp", "", "kx10.tmp"},
        {"sub/", "sub", ""},
    };
    for (const SplitCase& c : cases) {
        SCOPED_TRACE(c.path);
        std::string folder;
        std::string name;
        SplitRemotePath(c.path, &folder, &name);
        EXPECT_EQ(folder, c.folder);
        EXPECT_EQ(name, c.name);
    }
}

}  // namespace
