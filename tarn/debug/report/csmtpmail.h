// A blocking SMTP client that sends one plain-text mail, with optional base64 attachments, to port 25 (or
// a set port) of the recipient's domain or of a set server host. No authentication.
//
//     CSmtpMail mail;
//     mail << CMailAddress("tarn@example.org", "") << CMailAddressList("bugs@example.org", "")
//          << CMailSubject("report") << "line one" << std::endl;
//     bool sent = mail.Send();
//
// Send goes to the first recipient only. Every failure adds a line to the error log (and to the engine's
// log) and sets the error flag; a failed lookup, connection, send, receive or a refusing reply stops Send,
// which then returns false; an error line quotes at most the first 200 characters of what was sent.
// Outside text (addresses, body, subject) is never used as a format. The DATA
// section is sent with CRLF line ends and dot-stuffing. One object serves one mail: the socket is made by
// the constructor and closed by the destructor.
#pragma once

#include "tarn/debug/report/cmailaddress.h"
#include "tarn/debug/report/cmailattachments.h"
#include "tarn/debug/report/cmailsubject.h"

#include <ostream>
#include <sstream>
#include <string>
#include <vector>

namespace tarn
{

class CSmtpMail
{
public:
    CSmtpMail();
    ~CSmtpMail();
    CSmtpMail(const CSmtpMail&) = delete;
    CSmtpMail& operator=(const CSmtpMail&) = delete;

    CSmtpMail& operator<<(const CMailAddress& sender);
    CSmtpMail& operator<<(const CMailAddressList& recipients);
    CSmtpMail& operator<<(const CMailSubject& subject);
    // Any other value is written through a text stream and appended to the body.
    template <class T> CSmtpMail& operator<<(const T& value)
    {
        std::ostringstream text;
        text << value;
        myBody += text.str();
        return *this;
    }
    CSmtpMail& operator<<(std::ostream& (*manipulator)(std::ostream&));

    void AddRecipient(const std::string& address);
    void SetSender(const std::string& address);
    void SetBody(const std::string& body);
    void SetServerHost(const std::string& host);
    void SetServerPort(unsigned short port);
    // The name given in HELO; when empty, the machine's host name.
    void SetGreetingHost(const std::string& host);
    // Limit of each wait for connecting, sending and receiving.
    void SetTimeout(int milliseconds);
    void AddAttachment(const std::string& fileName);
    void AddAttachments(const std::vector<std::string>& fileNames);

    bool Send();

    const std::string& GetBody() const { return myBody; }
    const std::string& GetLastReply() const { return myLastReply; }
    bool HasError() const { return myError; }
    const std::string& GetErrorLog() const { return myErrorLog; }

    // The DATA text as it goes on the wire: every line end CRLF, lines starting with "." doubled.
    static std::string ToWire(const std::string& text);
    // Quoted-printable encoding (lines of at most 76 characters, CRLF hard breaks).
    static std::string QuotedPrintable(const std::string& text);

private:
    bool Connect(const std::string& host);
    bool SendLine(const std::string& text);
    bool ReadReply(const std::string& command, int expected, int alternative);
    bool Command(const std::string& line, int expected, int alternative = -1);
    std::string ComposeMessage(const CMailAddress& to) const;
    std::string ComposeMultipart(const CMailAddress& to);
    void Error(const char* format, ...) __attribute__((format(printf, 2, 3)));

    int mySocket;
    std::string myServerHost;
    unsigned short myServerPort;
    std::string myGreetingHost;
    int myTimeout;
    std::string myLastReply;
    std::string mySenderAddress;
    std::string mySenderName;
    CMailAddressList myRecipients;
    std::string mySubject;
    std::string myBody;
    CMailAttachments myAttachments;
    bool myError;
    std::string myErrorLog;
};

} // namespace tarn
