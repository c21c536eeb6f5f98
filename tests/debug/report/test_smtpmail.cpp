/*
 * Tests mail in two ways: the helpers that encode text and files are compared with tables of
 * expected strings, and whole mails are sent to a local SMTP peer whose stored message and
 * envelope are then compared. Failures are provoked with a refusing peer, a closed port and a
 * listener that never answers, and are read back from the mail's error log and a log recorder. The
 * scratch directory is declared before the peer that uses its path, so it is destroyed after the
 * peer.
 */
#include "tarn/debug/report/csmtpmail.h"

#include "tests/debug/report/debugtestsupport.h"
#include "tests/support/notregular.h"
#include "tests/support/scratch.h"
#include "tests/support/wait.h"

#include <cstring>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

using namespace tarn;
using tarn::test::CSmtpPeer;
using tarn::test::ScratchDir;

namespace
{

// How long a mail waits for each reply of the SMTP peer: the peer answers at once, but a busy machine
// may hold it back.
const int kPeerTimeoutMs = test::kWaitSeconds * 1000;

// A mail to x@127.0.0.1 on the peer's port.
void Address(CSmtpMail& mail, unsigned short port)
{
    // The display names show up only in the From and To header lines; the envelope carries the
    // bare addresses.
    mail << CMailAddress("tarn@127.0.0.1", "Tarn") << CMailAddressList("x@127.0.0.1", "X")
         << CMailSubject("hello");
    mail.SetServerPort(port);
    mail.SetGreetingHost("tester.local");
    mail.SetTimeout(kPeerTimeoutMs);
}

// A listening loopback socket; its port, and whether it is kept open (never accepting) or closed again.
struct CLoopbackPort
{
    // The port field is left zero for bind, so the kernel picks a free port and getsockname reads
    // back which one. If either call fails, port stays 0.
    explicit CLoopbackPort(bool keepListening)
    {
        fd = socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in address;
        std::memset(&address, 0, sizeof(address));
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        socklen_t length = sizeof(address);
        if (bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof(address)) == 0 &&
            getsockname(fd, reinterpret_cast<sockaddr*>(&address), &length) == 0)
            port = ntohs(address.sin_port);
        // The kernel completes connections into the backlog without an accept, so a client gets
        // connected here but never receives a greeting.
        if (keepListening)
            listen(fd, 4);
        else
        {
            close(fd);
            // Tells the destructor that nothing is left to close; a second close could hit an
            // unrelated descriptor that had been given the same number.
            fd = -1;
        }
    }
    ~CLoopbackPort()
    {
        if (fd >= 0)
            close(fd);
    }
    int fd = -1;
    unsigned short port = 0;
};

std::string Repeat(char c, std::size_t n)
{
    return std::string(n, c);
}

} // namespace

TEST(CMailAttachments, Base64LinesOf76)
{
    struct Case
    {
        std::string bytes;
        std::string expected;
    };
    const std::string line76 = Repeat('Y', 76); // "a" repeated encodes as "YWFh..."
    // 57 bytes are 19 groups of three, and each group "aaa" encodes to the four characters YWFh,
    // which makes 76 characters, one full line.
    std::string a57Encoded;
    for (int i = 0; i < 19; ++i)
        a57Encoded += "YWFh";
    // A full line gets its CRLF even when nothing follows, so 57 bytes end in CRLF, while the 58th
    // byte goes on a second line as YQ== without one. The zero byte needs the explicit length 2,
    // as a plain literal would stop in front of it.
    const Case cases[] = {
        {"", ""},
        {"f", "Zg=="},
        {"fo", "Zm8="},
        {"foo", "Zm9v"},
        {"foob", "Zm9vYg=="},
        {std::string("\0\xff", 2), "AP8="},
        {Repeat('a', 57), a57Encoded + "\r\n"},
        {Repeat('a', 58), a57Encoded + "\r\nYQ=="},
        {Repeat('a', 114), a57Encoded + "\r\n" + a57Encoded + "\r\n"},
    };
    for (const Case& c : cases)
    {
        const std::string got = CMailAttachments::Base64(c.bytes);
        EXPECT_EQ(c.expected, got) << "bytes of length " << c.bytes.size() << ": expected " << c.expected
                                   << ", got " << got;
    }
}

TEST(CMailAttachments, NameIsWhatFollowsTheLastSlash)
{
    struct Case
    {
        const char* file;
        const char* expected;
    };
    // Without a slash the whole string is the name; with a trailing slash the name is empty.
    const Case cases[] = {
        {"log.txt", "log.txt"}, {"temp/log.txt", "log.txt"}, {"/a/b/c.bin", "c.bin"}, {"dir/", ""}};
    for (const Case& c : cases)
        EXPECT_EQ(c.expected, CMailAttachments::AttachmentName(c.file)) << "file " << c.file;
}

TEST(CMailAttachments, OnlyRegularFilesWithinTheCapAreEncoded)
{
    ScratchDir scratch;
    std::vector<tarn::test::NotRegularPath> paths = tarn::test::NotRegularPaths("log.txt");
    // An empty list would let the test pass without having tried a single path that is not a
    // regular file.
    ASSERT_FALSE(paths.empty());
    std::ofstream("abc.bin", std::ios::binary) << "abc";
    std::ofstream("large.bin", std::ios::binary) << "abc";
    // Extends the file to one byte over the cap, filling with zeros. It stays a readable regular
    // file, so its size alone can get it turned down.
    ASSERT_EQ(0, truncate("large.bin", static_cast<off_t>(CMailAttachments::kLargestFile) + 1));
    struct Case
    {
        std::string file;
        bool encoded;
        std::string text;
    };
    std::vector<Case> cases = {
        {"abc.bin", true, "YWJj"}, {"missing.bin", false, ""}, {"large.bin", false, ""}};
    for (const tarn::test::NotRegularPath& p : paths)
        cases.push_back({p.path, false, ""});
    for (const Case& c : cases)
    {
        CMailAttachments files;
        files.Add("abc.bin");
        files.Add(c.file);
        // Encoding the good file first leaves YWJj as the encoded text. When the second file is
        // turned down the text must be empty, so that the first file's data can't pass for the
        // second's.
        ASSERT_TRUE(files.Encode(0));
        EXPECT_EQ(c.encoded, files.Encode(1)) << c.file << ": expected encoded " << c.encoded;
        EXPECT_EQ(c.text, files.GetEncoded()) << c.file << ": expected \"" << c.text << "\"";
    }
}

TEST(CSmtpMail, WireTextHasCrlfAndStuffedDots)
{
    struct Case
    {
        std::string text;
        std::string expected;
    };
    // CRLF, a lone LF and a lone CR each count as one line end, so "\n\r" makes two. A dot is
    // doubled only at the start of a line: "..y" becomes "...y", while "a.b" stays as it is.
    const Case cases[] = {
        {"a\nb", "a\r\nb"},   {"a\r\nb", "a\r\nb"}, {"a\rb", "a\r\nb"},          {"a\n\rb", "a\r\n\r\nb"},
        {".", ".."},          {".\n", "..\r\n"},    {"x\n.\ny", "x\r\n..\r\ny"}, {"x\r\n..y", "x\r\n...y"},
        {"a.b\n", "a.b\r\n"}, {"%s %n", "%s %n"},
    };
    for (const Case& c : cases)
    {
        const std::string got = CSmtpMail::ToWire(c.text);
        EXPECT_EQ(c.expected, got) << "text '" << c.text << "'";
    }
}

TEST(CSmtpMail, QuotedPrintableBody)
{
    struct Case
    {
        std::string text;
        std::string expected;
    };
    // An encoded line has at most 76 characters including the "=" of a soft break, so 80 letters
    // split into 75 and 5. An escape is not split: after 74 letters only one place is left before
    // the break, too few for "=3D", so the break comes early. A blank or tab at a line end is
    // escaped because mail transport may strip it.
    const Case cases[] = {
        {"plain text", "plain text"},
        {"a=b", "a=3Db"},
        {"blank at end \nnext", "blank at end=20\r\nnext"},
        {"tab\t", "tab=09"},
        {"\xe9t\xe9", "=E9t=E9"},
        {Repeat('a', 80), Repeat('a', 75) + "=\r\n" + Repeat('a', 5)},
        {Repeat('a', 74) + "==", Repeat('a', 74) + "=\r\n=3D=3D"},
    };
    for (const Case& c : cases)
    {
        const std::string got = CSmtpMail::QuotedPrintable(c.text);
        EXPECT_EQ(c.expected, got) << "text '" << c.text << "'";
    }
}

TEST(CSmtpMail, StreamedValuesMakeTheBody)
{
    CSmtpMail mail;
    // std::endl enters the body as a plain line feed; CRLF line ends belong to the wire form only.
    // Nothing is put between values that wasn't streamed.
    mail << "count = " << 5 << std::endl << 2.5f << ' ' << std::string("end");
    EXPECT_EQ("count = 5\n2.5 end", mail.GetBody());
}

TEST(CSmtpMail, PlainMailArrivesWithTheExchange)
{
    ScratchDir scratch;
    CSmtpPeer peer(scratch.Path());
    ASSERT_NE(0, peer.Port()) << "the SMTP peer did not start";
    CSmtpMail mail;
    Address(mail, peer.Port());
    mail << "first line" << std::endl << "second line" << std::endl;

    ASSERT_TRUE(mail.Send()) << mail.GetErrorLog();
    EXPECT_FALSE(mail.HasError()) << mail.GetErrorLog();
    EXPECT_EQ("helo: tester.local\nfrom: tarn@127.0.0.1\nto: x@127.0.0.1\n", peer.Envelope(1));
    // The body keeps its own last line end, and three more CRLF follow it.
    EXPECT_EQ("MIME-Version: 1.0\r\n"
              "From: Tarn <tarn@127.0.0.1>\r\n"
              "To: X <x@127.0.0.1>\r\n"
              "Subject: hello\r\n"
              "Content-type: text/plain; charset=US-ASCII\r\n"
              "\r\n"
              "first line\r\nsecond line\r\n"
              "\r\n\r\n\r\n",
              peer.Message(1));
    // Position 0 means the reply kept last begins with 250, the SMTP code for a completed action.
    EXPECT_EQ(0u, mail.GetLastReply().find("250")) << "last reply " << mail.GetLastReply();
}

TEST(CSmtpMail, FormatsAndDotLinesInTheBodyArriveIntact)
{
    ScratchDir scratch;
    CSmtpPeer peer(scratch.Path());
    ASSERT_NE(0, peer.Port()) << "the SMTP peer did not start";
    CSmtpMail mail;
    Address(mail, peer.Port());
    // Sent unstuffed, the line with a single dot would end the message, and the server would read
    // QUIT and MAIL FROM as commands. The printf directives must pass through unexpanded.
    const std::string body = "%s %n %d%%\n.\nQUIT\n..two dots\n.\r\nMAIL FROM:<evil@x>\n";
    mail.SetBody(body);

    ASSERT_TRUE(mail.Send()) << mail.GetErrorLog();
    const std::string got = peer.Message(1);
    const std::string expected =
        "%s %n %d%%\r\n.\r\nQUIT\r\n..two dots\r\n.\r\nMAIL FROM:<evil@x>\r\n\r\n\r\n\r\n";
    // Only the tail is compared, as the header lines have their own test. The size check has to
    // come first: with a shorter message the unsigned subtraction below would wrap round.
    ASSERT_GE(got.size(), expected.size());
    EXPECT_EQ(expected, got.substr(got.size() - expected.size()));
    EXPECT_FALSE(peer.HasMessage(2)) << "the body's lines became a second message";
    EXPECT_EQ("helo: tester.local\nfrom: tarn@127.0.0.1\nto: x@127.0.0.1\n", peer.Envelope(1));
}

TEST(CSmtpMail, ServerHostSettingOverridesTheDomain)
{
    ScratchDir scratch;
    CSmtpPeer peer(scratch.Path());
    ASSERT_NE(0, peer.Port()) << "the SMTP peer did not start";
    CSmtpMail mail;
    // Names under .invalid are reserved and never resolve, so this mail can arrive only if the
    // server host setting replaces the recipient's domain for the connection. The envelope must
    // still name the original domain.
    mail << CMailAddressList("bugs@mail.invalid", "") << CMailSubject("s") << "body";
    mail.SetSender("tarn@127.0.0.1");
    mail.SetServerHost("127.0.0.1");
    mail.SetServerPort(peer.Port());
    mail.SetTimeout(kPeerTimeoutMs);

    ASSERT_TRUE(mail.Send()) << mail.GetErrorLog();
    EXPECT_NE(std::string::npos, peer.Envelope(1).find("to: bugs@mail.invalid\n")) << peer.Envelope(1);
}

TEST(CSmtpMail, FailuresReturnFalseWithTheirErrorLine)
{
    ScratchDir scratch;
    CSmtpPeer refusing(scratch.Path(), true);
    ASSERT_NE(0, refusing.Port()) << "the SMTP peer did not start";
    CLoopbackPort closed(false);
    CLoopbackPort silent(true);

    // Only the silent server is waited for until the timeout: 300 ms, far from the default 10 s, which a
    // mail that forgot its own timeout would wait.
    const int kSilentMs = 300;
    struct Case
    {
        const char* what;
        const char* recipient; // empty: none
        unsigned short port;
        int timeout;
        const char* expectedError;
    };
    // The rows fail at ever later stages: address check, recipient check, name lookup, connect,
    // greeting, and the reply to RCPT TO. The line break in the second address would otherwise put
    // RSET on a command line of its own.
    const Case cases[] = {
        {"address without @", "nobody", refusing.Port(), kPeerTimeoutMs,
         "The email address nobody is not a valid email address\n"},
        {"address with a line break", "x@127.0.0.1\r\nRSET", refusing.Port(), kPeerTimeoutMs,
         "The email address x@127.0.0.1\r\nRSET is not a valid email address\n"},
        {"no recipient", "", refusing.Port(), kPeerTimeoutMs, "No recipient given\n"},
        // An empty label fails inside the resolver, without asking a name server.
        {"unknown host", "x@bad..host", refusing.Port(), kPeerTimeoutMs,
         "Error couldn't resolve host bad..host\n"},
        {"closed port", "x@127.0.0.1", closed.port, kPeerTimeoutMs,
         "Error couldn't connect to host 127.0.0.1 \n"},
        {"silent server", "x@127.0.0.1", silent.port, kSilentMs,
         "Error no reply to the greeting within 300 ms\n"},
        {"refused recipient", "x@127.0.0.1", refusing.Port(), kPeerTimeoutMs,
         "Error the server refused RCPT TO:<x@127.0.0.1>: 550 no such user here\n"},
    };
    for (const Case& c : cases)
    {
        // Made anew for each row, so the single line counted below belongs to this mail alone.
        test::CLogRecorder log;
        CSmtpMail mail;
        mail << CMailAddress("tarn@127.0.0.1", "") << CMailSubject("s") << "body";
        // An empty string is not added, so that row reaches Send with no recipient at all and not
        // with a malformed one.
        if (*c.recipient)
            mail.AddRecipient(c.recipient);
        mail.SetServerPort(c.port);
        mail.SetTimeout(c.timeout);
        const bool sent = mail.Send();

        EXPECT_FALSE(sent) << c.what << ": expected false, got true";
        EXPECT_TRUE(mail.HasError()) << c.what;
        // The error names the timeout the wait for the greeting ran to: the mail's own, not the default.
        EXPECT_EQ(c.expectedError, mail.GetErrorLog()) << c.what;
        if (c.port == silent.port)
        {
            // The mail gave up on a connection it had made: it waits in the silent server's backlog.
            pollfd pending = {silent.fd, POLLIN, 0};
            // A listening socket polls as readable while a connection waits to be accepted; the
            // zero timeout asks for the present state without waiting.
            EXPECT_EQ(1, poll(&pending, 1, 0)) << c.what << ": expected the mail's connection pending";
        }
        ASSERT_EQ(1u, log.lines.size()) << c.what;
        EXPECT_EQ(3, log.levels[0]) << c.what << ": the error line is logged as an error";
    }
    // One refusing peer serves several rows, so checking once after the loop covers them all.
    EXPECT_FALSE(refusing.HasMessage(1)) << "a refused mail arrived";
}

TEST(CSmtpMail, AnErrorLineQuotesAtMostTheFirst200CharactersSent)
{
    ScratchDir scratch;
    CSmtpPeer refusing(scratch.Path(), true);
    ASSERT_NE(0, refusing.Port()) << "the SMTP peer did not start";
    test::CLogRecorder log;
    CSmtpMail mail;
    const std::string recipient = Repeat('r', 5000) + "@127.0.0.1";
    mail << CMailAddress("tarn@127.0.0.1", "") << CMailSubject("s") << "body";
    mail.AddRecipient(recipient);
    mail.SetServerPort(refusing.Port());
    mail.SetTimeout(kPeerTimeoutMs);
    EXPECT_FALSE(mail.Send());
    ASSERT_EQ(1u, log.lines.size());
    // The limit counts the command as well: "RCPT TO:<" takes 9 of the 200 characters, which
    // leaves 191 letters of the recipient.
    const std::string quoted = ("RCPT TO:<" + recipient).substr(0, 200);
    const std::string prefix = "Error the server refused " + quoted + ": ";
    EXPECT_EQ(prefix, log.lines[0].substr(0, prefix.size())) << "got " << log.lines[0].substr(0, 300);
    // The 600 characters leave room for the server's reply, yet are far fewer than the 5000
    // letters that an uncut command would bring in.
    EXPECT_LT(log.lines[0].size(), prefix.size() + 600) << "expected the sent text cut at 200 characters";
}

TEST(CSmtpMail, AttachmentsOf57And58BytesGiveTheirBase64Lines)
{
    ScratchDir scratch;
    CSmtpPeer peer(scratch.Path());
    ASSERT_NE(0, peer.Port()) << "the SMTP peer did not start";
    {
        // Each temporary stream is flushed and closed at the end of its statement, so both files
        // are complete before the mail reads them.
        std::ofstream(scratch.File("a57.bin"), std::ios::binary) << Repeat('a', 57);
        std::ofstream(scratch.File("b58.bin"), std::ios::binary) << Repeat('a', 58);
    }
    CSmtpMail mail;
    Address(mail, peer.Port());
    mail << "see = attached";
    mail.AddAttachment(scratch.File("a57.bin"));
    // Bare names work here only because the scratch directory is also the current directory.
    mail.AddAttachments({"b58.bin", "missing.bin"});

    ASSERT_TRUE(mail.Send()) << mail.GetErrorLog();
    // An unreadable attachment doesn't stop the mail: Send returns true, the error log gets a
    // line, and the expected message has no part for that file.
    EXPECT_EQ("Error couldn't read attachment missing.bin\n", mail.GetErrorLog());
    std::string line76;
    for (int i = 0; i < 19; ++i)
        line76 += "YWFh";
    // With attachments the body goes out as quoted-printable, hence "=3D". Each part's text is
    // followed by one CRLF; 57 bytes already end in the encoder's own CRLF, so a blank line comes
    // before the next boundary, while 58 bytes leave none.
    const std::string expected = "MIME-Version: 1.0\r\n"
                                 "From: Tarn <tarn@127.0.0.1>\r\n"
                                 "To: X <x@127.0.0.1>\r\n"
                                 "Subject: hello\r\n"
                                 "Content-type: multipart/mixed; boundary=\"stringiboundi\"\r\n"
                                 "\r\n"
                                 "--stringiboundi\r\n"
                                 "Content-type: text/plain; charset=\"us-ascii\"\r\n"
                                 "Content-Transfer-Encoding: quoted-printable\r\n"
                                 "\r\n"
                                 "see =3D attached\r\n\r\n"
                                 "--stringiboundi\r\n"
                                 "Content-Type: application/octet-stream; name=\"a57.bin\"\r\n"
                                 "Content-Transfer-Encoding: base64\r\n"
                                 "Content-Disposition: attachment; filename=\"a57.bin\"\r\n\r\n" +
                                 line76 + "\r\n\r\n" +
                                 "--stringiboundi\r\n"
                                 "Content-Type: application/octet-stream; name=\"b58.bin\"\r\n"
                                 "Content-Transfer-Encoding: base64\r\n"
                                 "Content-Disposition: attachment; filename=\"b58.bin\"\r\n\r\n" +
                                 line76 + "\r\nYQ==\r\n" + "--stringiboundi--\r\n";
    EXPECT_EQ(expected, peer.Message(1));
}
