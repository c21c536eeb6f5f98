/*
 * Carries one mail through an SMTP dialogue. The stream operators and setters only gather the
 * sender, recipients, subject, body and files; Send then connects and drives the exchange, with
 * Command pairing one SendLine with one ReadReply. Connect makes the socket non-blocking, so later
 * sends and receives wait in poll against a deadline taken from the timeout. The message is
 * composed as one string and passes through ToWire before it is sent. Failures meet in Error,
 * which feeds the object's log, its flag and the engine's logger.
 */
#include "tarn/debug/report/csmtpmail.h"

#include "tarn/utils/logger/clogger.h"

#include <arpa/inet.h>
#include <cctype>
#include <cerrno>
#include <chrono>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <iostream>
#include <netdb.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

namespace tarn
{

namespace
{

// Separates the parts of a multipart mail. ComposeMultipart writes it after "--", and closes the
// last part with a further "--" behind it.
const char* const kBoundary = "stringiboundi";
// A reply longer than this is not a reply.
const std::size_t kMaxReply = 64 * 1024;

std::string FormatV(const char* format, va_list args)
{
    // Measuring uses up an argument list, so it runs on a copy and args stays fresh for the second
    // pass.
    va_list copy;
    va_copy(copy, args);
    int length = std::vsnprintf(nullptr, 0, format, copy);
    va_end(copy);
    if (length <= 0)
        return std::string();
    // The extra byte takes the terminator that vsnprintf writes, and the resize drops it: "ab" is
    // measured as 2, written into 3 and returned as 2.
    std::string text(static_cast<std::size_t>(length) + 1, '\0');
    std::vsnprintf(&text[0], text.size(), format, args);
    text.resize(static_cast<std::size_t>(length));
    return text;
}

// Declared apart from the definition because GCC takes the attribute only on a declaration. It
// makes the compiler check arguments against the format.
std::string Format(const char* format, ...) __attribute__((format(printf, 1, 2)));
std::string Format(const char* format, ...)
{
    va_list args;
    va_start(args, format);
    std::string text = FormatV(format, args);
    va_end(args);
    return text;
}

// Milliseconds left until the deadline, never negative.
int Remaining(std::chrono::steady_clock::time_point deadline)
{
    auto left =
        std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
    // A passed deadline must give 0, which makes poll return at once; a negative timeout would
    // make it wait without limit.
    return left.count() > 0 ? static_cast<int>(left.count()) : 0;
}

std::string WithoutLineEnd(const std::string& text)
{
    // With no line end, find_first_of gives npos and substr returns the whole text.
    return text.substr(0, text.find_first_of("\r\n"));
}

bool HasLineBreak(const std::string& text)
{
    return text.find_first_of("\r\n") != std::string::npos;
}

// Every line end ("\r\n", a lone "\r" or a lone "\n") as "\r\n".
std::string WithCrlf(const std::string& text)
{
    std::string out;
    out.reserve(text.size() + text.size() / 16);
    for (std::size_t i = 0; i < text.size(); ++i)
    {
        if (text[i] != '\r' && text[i] != '\n')
        {
            out += text[i];
            continue;
        }
        // The pair counts as one line end; without the skip, "a\r\nb" would gain an empty line.
        if (text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n')
            ++i;
        out += "\r\n";
    }
    return out;
}

// Looks for the last line of a reply ("250 ok", after any "250-..." lines). Sets the code when found.
bool ReplyComplete(const std::string& reply, int& code)
{
    std::string::size_type start = 0;
    for (;;)
    {
        std::string::size_type end = reply.find('\n', start);
        // The last line has not fully arrived, so the caller has to receive more and ask again.
        if (end == std::string::npos)
            return false;
        std::string line = reply.substr(start, end - start);
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        start = end + 1;
        bool digits = line.size() >= 3 && std::isdigit(static_cast<unsigned char>(line[0])) &&
                      std::isdigit(static_cast<unsigned char>(line[1])) &&
                      std::isdigit(static_cast<unsigned char>(line[2]));
        // A dash after the code announces further lines: "250-a\r\n250 b\r\n" skips the first line
        // and takes 250 from the second.
        if (digits && line.size() > 3 && line[3] == '-')
            continue;
        // A line without three leading digits also ends the reply, but with code 0, which
        // ReadReply's callers do not accept.
        code = digits ? std::atoi(line.substr(0, 3).c_str()) : 0;
        return true;
    }
}

// What an error line quotes of a text that was sent: its first kQuotedLength characters, line end cut.
const std::size_t kQuotedLength = 200;
std::string Quoted(const std::string& sent)
{
    // SendLine passes whole messages here too; a failed one is quoted as its first line,
    // "MIME-Version: 1.0".
    return WithoutLineEnd(sent.substr(0, kQuotedLength));
}

// Bytes taken from the socket per receive.
const std::size_t kReceiveLength = 1024;

std::string MachineName()
{
    // The zero fill and the length one short of the array keep the name terminated even when
    // gethostname cuts it.
    char name[256] = {0};
    if (gethostname(name, sizeof(name) - 1) != 0 || name[0] == '\0')
        return "localhost";
    return name;
}

} // namespace

// When no socket can be made, mySocket stays negative: Connect then fails, so Send returns false,
// and the destructor has nothing to close.
CSmtpMail::CSmtpMail() : mySocket(-1), myServerPort(25), myTimeout(10000), myError(false)
{
    mySocket = socket(AF_INET, SOCK_STREAM, 0);
    if (mySocket < 0)
        Error("Error on creating socket AF_INET");
}

CSmtpMail::~CSmtpMail()
{
    if (mySocket >= 0)
        close(mySocket);
}

CSmtpMail& CSmtpMail::operator<<(const CMailAddress& sender)
{
    mySenderAddress = sender.GetAddress();
    mySenderName = sender.GetName();
    return *this;
}

CSmtpMail& CSmtpMail::operator<<(const CMailAddressList& recipients)
{
    // Appends, whereas streaming a second sender or subject replaces the first.
    myRecipients.Add(recipients);
    return *this;
}

CSmtpMail& CSmtpMail::operator<<(const CMailSubject& subject)
{
    mySubject = subject.GetText();
    return *this;
}

// std::endl is a function template, from which the generic operator cannot deduce T; this overload
// names the exact type. Run on a temporary stream, std::endl leaves "\n" for the body.
CSmtpMail& CSmtpMail::operator<<(std::ostream& (*manipulator)(std::ostream&))
{
    std::ostringstream text;
    manipulator(text);
    myBody += text.str();
    return *this;
}

void CSmtpMail::AddRecipient(const std::string& address)
{
    myRecipients.Add(CMailAddress(address, ""));
}
void CSmtpMail::SetSender(const std::string& address)
{
    mySenderAddress = address;
}
void CSmtpMail::SetBody(const std::string& body)
{
    myBody = body;
}
void CSmtpMail::SetServerHost(const std::string& host)
{
    myServerHost = host;
}
void CSmtpMail::SetServerPort(unsigned short port)
{
    myServerPort = port;
}
void CSmtpMail::SetGreetingHost(const std::string& host)
{
    myGreetingHost = host;
}
void CSmtpMail::SetTimeout(int milliseconds)
{
    // Negative values become 0, since poll would take them as a wait without limit. With 0, each
    // poll only checks the present state.
    myTimeout = milliseconds > 0 ? milliseconds : 0;
}
void CSmtpMail::AddAttachment(const std::string& fileName)
{
    myAttachments.Add(fileName);
}
void CSmtpMail::AddAttachments(const std::vector<std::string>& fileNames)
{
    myAttachments.Add(fileNames);
}

bool CSmtpMail::Send()
{
    if (myRecipients.Empty())
    {
        Error("No recipient given");
        return false;
    }
    const CMailAddress& to = myRecipients[0];
    const std::string& address = to.GetAddress();
    // A line break inside the address would end the RCPT TO line early and leave the rest to be
    // read as another command. The "@" must exist because the host is cut out behind it.
    if (address.find('@') == std::string::npos || HasLineBreak(address))
    {
        Error("The email address %s is not a valid email address", address.c_str());
        return false;
    }
    if (HasLineBreak(mySenderAddress))
    {
        Error("The email address %s is not a valid email address", mySenderAddress.c_str());
        return false;
    }

    const std::string host = myServerHost.empty() ? address.substr(address.find('@') + 1) : myServerHost;
    std::cout << host << std::endl;
    if (!Connect(host))
        return false;

    // The dialogue: greeting, HELO, envelope, DATA. Each reply must carry the expected code.
    if (!ReadReply("the greeting", 220, -1))
        return false;
    const std::string greeting = myGreetingHost.empty() ? MachineName() : myGreetingHost;
    // The name is cut at its first line end so that HELO stays a single command.
    if (!Command(Format("HELO %s\r\n", WithoutLineEnd(greeting).c_str()), 250))
        return false;
    std::cout << myLastReply << std::endl;
    if (!Command(Format("MAIL FROM:<%s>\r\n", mySenderAddress.c_str()), 250))
        return false;
    std::cout << myLastReply;
    // Besides 250, code 251 is a success: the server accepts the recipient and will forward the
    // mail.
    if (!Command(Format("RCPT TO:<%s>\r\n", address.c_str()), 250, 251))
        return false;
    std::cout << myLastReply;
    // 354 is the go-ahead for the message text, which gets no reply of its own until the closing
    // dot.
    if (!Command("DATA\r\n", 354))
        return false;
    std::cout << myLastReply;

    if (myAttachments.Size() == 0)
    {
        if (!SendLine(ToWire(ComposeMessage(to) + "\r\n")))
            return false;
    }
    else if (!SendLine(ToWire(ComposeMultipart(to))))
        return false;
    // A lone dot ends the DATA section. It is sent apart from the message because ToWire would
    // double it, and both composed texts end with a line end, so it stands on its own line.
    if (!Command(".\r\n", 250))
        return false;

    // The mail is accepted: a failed QUIT is logged but does not undo that.
    SendLine("QUIT\r\n");
    // The reply to QUIT is not read, so this prints the answer to the closing dot.
    std::cout << myLastReply << std::endl;
    return true;
}

bool CSmtpMail::Connect(const std::string& host)
{
    addrinfo hints;
    std::memset(&hints, 0, sizeof(hints));
    hints.ai_family = AF_INET;
    hints.ai_socktype = SOCK_STREAM;
    addrinfo* found = nullptr;
    if (getaddrinfo(host.c_str(), nullptr, &hints, &found) != 0 || !found)
    {
        Error("Error couldn't resolve host %s", host.c_str());
        return false;
    }
    // The AF_INET hint makes the cast to an IPv4 address valid. The first result is copied because
    // freeaddrinfo releases the list.
    sockaddr_in server = *reinterpret_cast<const sockaddr_in*>(found->ai_addr);
    freeaddrinfo(found);
    server.sin_family = AF_INET;
    server.sin_port = htons(myServerPort);

    bool connected = false;
    if (mySocket >= 0)
    {
        // Non-blocking mode lets poll limit the connection attempt, which connect alone would not.
        // The flag stays set, and SendLine and ReadReply are written for it.
        int flags = fcntl(mySocket, F_GETFL, 0);
        fcntl(mySocket, F_SETFL, flags | O_NONBLOCK);
        int result = connect(mySocket, reinterpret_cast<const sockaddr*>(&server), sizeof(server));
        if (result == 0)
            connected = true;
        else if (errno == EINPROGRESS)
        {
            // Becoming writable only says that the attempt has ended. SO_ERROR tells how: 0 means
            // connected, any other value is the reason it failed.
            pollfd wait = {mySocket, POLLOUT, 0};
            int error = 0;
            socklen_t length = sizeof(error);
            connected = poll(&wait, 1, myTimeout) == 1 &&
                        getsockopt(mySocket, SOL_SOCKET, SO_ERROR, &error, &length) == 0 && error == 0;
        }
    }
    if (!connected)
        Error("Error couldn't connect to host %s ", host.c_str());
    return connected;
}

bool CSmtpMail::SendLine(const std::string& text)
{
    // One deadline covers the whole text, however many partial sends it takes.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(myTimeout);
    std::size_t sent = 0;
    while (mySocket >= 0 && sent < text.size())
    {
        pollfd wait = {mySocket, POLLOUT, 0};
        if (poll(&wait, 1, Remaining(deadline)) != 1)
            break;
        // MSG_NOSIGNAL turns a connection closed by the peer into an error result; otherwise
        // SIGPIPE would by default end the process.
        const ssize_t result = send(mySocket, text.data() + sent, text.size() - sent, MSG_NOSIGNAL);
        if (result < 0 && (errno == EAGAIN || errno == EWOULDBLOCK || errno == EINTR))
            continue;
        if (result <= 0)
            break;
        // send may take only part of the text, so the next round starts behind the bytes already
        // accepted.
        sent += static_cast<std::size_t>(result);
    }
    if (sent == text.size() && mySocket >= 0)
        return true;
    Error("Error on sending line: %s", Quoted(text).c_str());
    return false;
}

bool CSmtpMail::ReadReply(const std::string& command, int expected, int alternative)
{
    // Emptied first, so that the code is judged on this reply alone.
    myLastReply.clear();
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(myTimeout);
    std::vector<char> buffer(kReceiveLength);
    int code = 0;
    // A reply may arrive in pieces, so the collected text is scanned again after each receive:
    // "25" is incomplete, and "0 ok\r\n" completes it.
    while (!ReplyComplete(myLastReply, code))
    {
        pollfd wait = {mySocket, POLLIN, 0};
        int ready = poll(&wait, 1, Remaining(deadline));
        if (ready < 0 && errno == EINTR)
            continue;
        if (ready != 1)
        {
            Error("Error no reply to %s within %d ms", command.c_str(), myTimeout);
            return false;
        }
        const ssize_t result = recv(mySocket, buffer.data(), buffer.size(), 0);
        if (result < 0 && (errno == EAGAIN || errno == EWOULDBLOCK || errno == EINTR))
            continue;
        // Zero means that the peer closed the connection before the reply's last line came.
        if (result <= 0)
        {
            Error("Error on receiving the reply to %s", command.c_str());
            return false;
        }
        myLastReply.append(buffer.data(), static_cast<std::size_t>(result));
        // Stops a peer that never finishes its reply from filling memory. The check follows the
        // append, so the text passes the limit by at most one receive.
        if (myLastReply.size() > kMaxReply)
        {
            Error("Error on receiving the reply to %s: too long", command.c_str());
            return false;
        }
    }
    // Reply codes are never negative, so an alternative of -1 matches nothing.
    if (code != expected && code != alternative)
    {
        Error("Error the server refused %s: %s", command.c_str(), WithoutLineEnd(myLastReply).c_str());
        return false;
    }
    return true;
}

bool CSmtpMail::Command(const std::string& line, int expected, int alternative)
{
    // A failed send skips the wait for a reply that would not come.
    return SendLine(line) && ReadReply(Quoted(line), expected, alternative);
}

std::string CSmtpMail::ComposeMessage(const CMailAddress& to) const
{
    std::string text = "MIME-Version: 1.0\r\n";
    text += "From: " + mySenderName + " <" + mySenderAddress + ">\r\n";
    text += "To: " + to.GetName() + " <" + to.GetAddress() + ">\r\n";
    text += "Subject: " + mySubject + "\r\n";
    // The empty line after this header separates the headers from the body.
    text += "Content-type: text/plain; charset=US-ASCII\r\n\r\n";
    text += myBody;
    text += "\r\n\r\n";
    return text;
}

// Not const, unlike ComposeMessage, because encoding a file stores its text in myAttachments.
std::string CSmtpMail::ComposeMultipart(const CMailAddress& to)
{
    const std::string delimiter = std::string("--") + kBoundary + "\r\n";
    std::string text = "MIME-Version: 1.0\r\n";
    text += "From: " + mySenderName + " <" + mySenderAddress + ">\r\n";
    text += "To: " + to.GetName() + " <" + to.GetAddress() + ">\r\n";
    text += "Subject: " + mySubject + "\r\n";
    text += std::string("Content-type: multipart/mixed; boundary=\"") + kBoundary + "\"\r\n";
    text += "\r\n";

    text += delimiter;
    text += "Content-type: text/plain; charset=\"us-ascii\"\r\n";
    text += "Content-Transfer-Encoding: quoted-printable\r\n";
    text += "\r\n";
    text += QuotedPrintable(myBody);
    text += "\r\n\r\n";

    for (std::size_t i = 0; i < myAttachments.Size(); ++i)
    {
        const std::string& file = myAttachments.GetFileName(i);
        // An unreadable file is logged and left out, and the mail still goes. Send can therefore
        // return true while HasError is also true.
        if (!myAttachments.Encode(i))
        {
            Error("Error couldn't read attachment %s", file.c_str());
            continue;
        }
        const std::string name = CMailAttachments::AttachmentName(file);
        text += delimiter;
        text += "Content-Type: application/octet-stream; name=\"" + name + "\"\r\n";
        text += "Content-Transfer-Encoding: base64\r\n";
        text += "Content-Disposition: attachment; filename=\"" + name + "\"\r\n\r\n";
        text += myAttachments.GetEncoded();
        text += "\r\n";
    }
    text += std::string("--") + kBoundary + "--\r\n";
    return text;
}

std::string CSmtpMail::ToWire(const std::string& text)
{
    const std::string lines = WithCrlf(text);
    std::string out;
    out.reserve(lines.size() + lines.size() / 16 + 1);
    for (std::size_t i = 0; i < lines.size(); ++i)
    {
        // Without the doubling, a body line holding only "." would end the DATA section early; the
        // receiver removes the added dot. "a\n.b" goes out as "a\r\n..b".
        if (lines[i] == '.' && (i == 0 || lines[i - 1] == '\n'))
            out += '.';
        out += lines[i];
    }
    return out;
}

std::string CSmtpMail::QuotedPrintable(const std::string& text)
{
    static const char hex[] = "0123456789ABCDEF";
    const std::string lines = WithCrlf(text);
    std::string out;
    std::size_t column = 0;
    auto emit = [&](const std::string& token)
    {
        // Stopping at 75 leaves room for the "=" of the soft break within 76 characters. Tokens
        // are kept whole: at column 74, "=3D" would reach 77, so it moves to the next line.
        if (column + token.size() > 75)
        {
            out += "=\r\n";
            column = 0;
        }
        out += token;
        column += token.size();
    };
    for (std::size_t i = 0; i < lines.size(); ++i)
    {
        if (lines.compare(i, 2, "\r\n") == 0)
        {
            out += "\r\n";
            column = 0;
            ++i;
            continue;
        }
        const unsigned char c = static_cast<unsigned char>(lines[i]);
        // Blanks at the end of a line may be lost in transport, so they are encoded: "a \r\n"
        // becomes "a=20\r\n". After WithCrlf a "\r" occurs only as part of a line end.
        const bool lineEnds = i + 1 == lines.size() || lines[i + 1] == '\r';
        if ((c >= 33 && c <= 126 && c != '=') || ((c == ' ' || c == '\t') && !lineEnds))
            emit(std::string(1, static_cast<char>(c)));
        else
            emit(std::string("=") + hex[c >> 4] + hex[c & 15]);
    }
    return out;
}

void CSmtpMail::Error(const char* format, ...)
{
    va_list args;
    va_start(args, format);
    const std::string text = FormatV(format, args);
    va_end(args);
    // The object's log keeps the full text, while the engine's log gets it only up to its first
    // line end.
    myErrorLog += text + "\n";
    myError = true;
    GetLogger()->Error() << WithoutLineEnd(text) << std::endl;
}

} // namespace tarn
