#include "tarn/utils/logger/clogger.h"

#include "tarn/utils/logger/clogfilewriter.h"
#include "tarn/utils/logger/cloglistenerforfile.h"

#include <cstdio>
#include <list>
#include <vector>

namespace tarn
{

// The registered listeners in order, and the file listener the logger made and owns.
class CLogListenerList
{
public:
    std::list<CLogListener*> listeners;
    CLogListenerForFile* defaultListener = nullptr;
};

CLogger* GetLogger()
{
    return CLogger::GetSingletonPtr();
}

CLogger::CLogger() : myListeners(new CLogListenerList), myLevel(1)
{
    CLogListenerForFile* file = new CLogListenerForFile("log.txt", kTarnVersionText, false);
    file->SetMinimumLevel(0);
    myListeners->defaultListener = file;
    myListeners->listeners.push_back(file);
}

CLogger::~CLogger()
{
    RemoveListener(myListeners->defaultListener);
    delete myListeners->defaultListener;
    delete myListeners;
}

CLogger& CLogger::Error()
{
    myLevel = 3;
    return *this;
}

CLogger& CLogger::Warning()
{
    myLevel = 2;
    return *this;
}

CLogger& CLogger::Debug()
{
    myLevel = 0;
    return *this;
}

void CLogger::Write(const std::string& text)
{
    // Shared by the whole process and kept across a re-created logger; a function-local static so that
    // logging from static initialisers finds it constructed.
    static std::string line;

    const std::string::size_type size = text.size();
    for (std::string::size_type i = 0; i < size; ++i)
    {
        const char c = text[i];
        if (c == '\n' && i + 1 < size && text[i + 1] == '\r')
        {
            ++i;
            EndLine(line);
        }
        else if (c == '\n' || c == '\r' || c == '\0')
            EndLine(line);
        else
            line += c;
    }
}

void CLogger::EndLine(std::string& line)
{
    const std::string finished = line + "\n";
    const int level = myLevel;
    line.clear();
    myLevel = 1;
    for (CLogListener* listener : myListeners->listeners)
        listener->Print(finished, level);
}

void CLogger::WriteFormatted(const char* format, va_list args)
{
    char buffer[1024];
    va_list again;
    va_copy(again, args);
    const int length = std::vsnprintf(buffer, sizeof(buffer), format, args);
    if (length >= 0 && static_cast<std::size_t>(length) < sizeof(buffer))
        Write(std::string(buffer, length));
    else if (length >= 0)
    {
        std::vector<char> large(static_cast<std::size_t>(length) + 1);
        std::vsnprintf(large.data(), large.size(), format, again);
        Write(std::string(large.data(), length));
    }
    va_end(again);
}

void CLogger::Printf(const char* format, ...)
{
    va_list args;
    va_start(args, format);
    WriteFormatted(format, args);
    va_end(args);
}

CLogger& CLogger::Format(const char* format, ...)
{
    va_list args;
    va_start(args, format);
    WriteFormatted(format, args);
    va_end(args);
    return *this;
}

CLogger& CLogger::Indent()
{
    for (CLogListener* listener : myListeners->listeners)
        listener->Print(std::string(), -2);
    return *this;
}

CLogger& CLogger::Unindent()
{
    for (CLogListener* listener : myListeners->listeners)
        listener->Print(std::string(), -1);
    return *this;
}

void CLogger::AddListener(CLogListener* listener)
{
    if (listener)
        myListeners->listeners.push_back(listener);
}

void CLogger::RemoveListener(CLogListener* listener)
{
    std::list<CLogListener*>& list = myListeners->listeners;
    for (std::list<CLogListener*>::iterator i = list.begin(); i != list.end(); ++i)
    {
        if (*i == listener)
        {
            list.erase(i);
            return;
        }
    }
}

void CLogger::SetLogFile(const std::string& fileName)
{
    if (myListeners->defaultListener)
        myListeners->defaultListener->SetFile(fileName, kTarnVersionText, false);
}

void CLogger::SetLogLevel(int level)
{
    if (myListeners->defaultListener)
        myListeners->defaultListener->SetMinimumLevel(level);
}

CLogIndentGuard::CLogIndentGuard(CLogger* logger) : myLogger(logger)
{
    if (myLogger)
        myLogger->Indent();
}

CLogIndentGuard::CLogIndentGuard(CLogger& logger) : myLogger(&logger)
{
    myLogger->Indent();
}

CLogIndentGuard::~CLogIndentGuard()
{
    if (myLogger)
        myLogger->Unindent();
}

} // namespace tarn
