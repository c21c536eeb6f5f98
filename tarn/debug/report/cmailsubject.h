// The subject line of a CSmtpMail, streamed in as `mail << CMailSubject("text")`. A plain value.
#pragma once

#include <string>

namespace tarn
{

// Text that a mail takes as one header.
class CMailText
{
public:
    explicit CMailText(const std::string& text) : myText(text) {}
    const std::string& GetText() const { return myText; }

protected:
    std::string myText;
};

class CMailSubject : public CMailText
{
public:
    explicit CMailSubject(const std::string& text) : CMailText(text) {}
    virtual ~CMailSubject() {}
};

} // namespace tarn
