/*
 * Gathers text into lines and passes the finished ones, with a level, to the registered listeners.
 * Write collects characters until a line end, EndLine takes the line and its level, and Broadcast
 * walks the listeners. Printf and Format build their text first and then use the same Write,
 * whereas Indent and Unindent go straight to Broadcast with empty text and a negative level. The
 * count of running walks ties Broadcast to RemoveListener, which must not erase an entry while a
 * walk stands on the list.
 */
#include "tarn/utils/logger/clogger.h"

#include "tarn/utils/logger/clogfilewriter.h"
#include "tarn/utils/logger/cloglistenerforfile.h"

#include <cstdio>
#include <list>
#include <vector>

namespace tarn
{

// The registered listeners in order, and the file listener the logger made and owns. While a walk runs,
// a removed entry is only cleared (null), and the cleared entries are dropped when the last walk ends.
class CLogListenerList
{
public:
    std::list<CLogListener*> listeners;
    std::unique_ptr<CLogListenerForFile> defaultListener;
    // Counts the Broadcast calls now running; it exceeds 1 when a listener logs from within Print.
    int walks = 0;
    bool cleared = false;
};

CLogger* GetLogger()
{
    return CLogger::GetSingletonPtr();
}

CLogger::CLogger() : myListeners(std::make_unique<CLogListenerList>()), myLevel(1)
{
    myListeners->defaultListener = std::make_unique<CLogListenerForFile>("log.txt", kTarnVersionText, false);
    myListeners->defaultListener->SetMinimumLevel(0);
    myListeners->listeners.push_back(myListeners->defaultListener.get());
}

CLogger::~CLogger()
{
    // The list holds a plain pointer, so the entry is taken out before the owning pointer frees
    // the listener.
    RemoveListener(myListeners->defaultListener.get());
}

// The level is read when a line ends and then falls back to 1: after Error(), Write("a\nb\n")
// sends "a" at level 3 and "b" at level 1.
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
    // The line is copied and the state reset before the broadcast, so a listener that logs from
    // Print starts with an empty line at level 1.
    const std::string finished = line + "\n";
    const int level = myLevel;
    line.clear();
    myLevel = 1;
    Broadcast(finished, level);
}

void CLogger::Broadcast(const std::string& text, int level)
{
    CLogListenerList& list = *myListeners;
    ++list.walks;
    for (CLogListener* listener : list.listeners)
        if (listener)
            listener->Print(text, level);
    // Only the outermost walk drops cleared entries; an inner one would invalidate the iterator of
    // the walk around it.
    if (--list.walks == 0 && list.cleared)
    {
        list.listeners.remove(nullptr);
        list.cleared = false;
    }
}

void CLogger::WriteFormatted(const char* format, va_list args)
{
    char buffer[1024];
    va_list again;
    // The first vsnprintf uses up args, so a second pass needs its own copy.
    va_copy(again, args);
    const int length = std::vsnprintf(buffer, sizeof(buffer), format, args);
    // The result excludes the closing null: 1023 characters still fit the buffer, 1024 take the
    // second pass. A negative result writes nothing.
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
    // This reaches the listeners at once, ahead of any unfinished line, and leaves the pending
    // level alone.
    Broadcast(std::string(), -2);
    return *this;
}

CLogger& CLogger::Unindent()
{
    Broadcast(std::string(), -1);
    return *this;
}

// The caller keeps ownership. A listener added during a walk goes at the end and is reached by
// that same walk.
void CLogger::AddListener(CLogListener* listener)
{
    if (listener)
        myListeners->listeners.push_back(listener);
}

void CLogger::RemoveListener(CLogListener* listener)
{
    if (!listener)
        return;
    CLogListenerList& list = *myListeners;
    for (std::list<CLogListener*>::iterator i = list.listeners.begin(); i != list.listeners.end(); ++i)
    {
        if (*i != listener)
            continue;
        if (list.walks > 0)
        {
            *i = nullptr;
            list.cleared = true;
        }
        else
            list.listeners.erase(i);
        // One call removes one entry, so a listener added twice stays registered once.
        return;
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

// A null logger makes a guard that does nothing; otherwise the logger must outlive the guard.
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
