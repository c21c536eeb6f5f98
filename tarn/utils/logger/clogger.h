// The one logger of the process. Callers stream values into it and end the line:
//
//     *GetLogger() << "loaded " << count << " frames" << std::endl;
//     GetLogger()->Error() << "cannot open " << name << std::endl;
//     GetLogger()->Printf("%s: %d\n", name, value);
//     CLogIndentGuard indent(GetLogger());   // lines in this scope are one step deeper
//
// Characters are gathered into lines ("\n", "\r", "\n\r" or NUL end a line); each finished line, with a
// "\n" appended and its level, goes to every listener in order of registration, and the level returns to
// normal (1). The logger owns only its own file listener (writing "log.txt"); added listeners stay the
// caller's. A listener may add or remove listeners (itself included) from inside its Print. The logger is a
// CStaticSingleton: GetLogger() creates it on first use, Delete() removes it.
#pragma once

#include "tarn/designpatterns/singleton/csingleton.h"
#include "tarn/utils/logger/cloglistener.h"

#include <cstdarg>
#include <memory>
#include <ostream>
#include <sstream>
#include <string>

namespace tarn
{

class CLogListenerList;

class CLogger : public CStaticSingleton<CLogger>
{
public:
    // Level selectors for the line being written: they stand first in a statement.
    CLogger& Error();
    CLogger& Warning();
    CLogger& Debug();

    void Write(const std::string& text);
    // printf-style formatting; a long expansion is logged whole.
    void Printf(const char* format, ...) __attribute__((format(printf, 2, 3)));
    CLogger& Format(const char* format, ...) __attribute__((format(printf, 2, 3)));

    // One indentation step for every listener at once, outside the line being assembled.
    CLogger& Indent();
    CLogger& Unindent();

    void AddListener(CLogListener* listener);
    void RemoveListener(CLogListener* listener);

    // Both act on the logger's own file listener.
    void SetLogFile(const std::string& fileName);
    void SetLogLevel(int level);

private:
    friend class CStaticSingleton<CLogger>;
    CLogger();
    ~CLogger() override;
    CLogger(const CLogger&) = delete;
    CLogger& operator=(const CLogger&) = delete;

    void WriteFormatted(const char* format, va_list args);
    void EndLine(std::string& line);
    // Hands one text to every listener in order; removals during the walk take effect at once.
    void Broadcast(const std::string& text, int level);

    std::unique_ptr<CLogListenerList> myListeners;
    int myLevel;
};

CLogger* GetLogger();

template <class T> CLogger& operator<<(CLogger& logger, const T& value)
{
    std::ostringstream text;
    text << value;
    logger.Write(text.str());
    return logger;
}

// Numbers, not characters.
inline CLogger& operator<<(CLogger& logger, unsigned char value)
{
    return logger << static_cast<unsigned int>(value);
}

// Manipulators such as std::endl act on a fresh stream: endl yields "\n", formatting ones do nothing lasting.
inline CLogger& operator<<(CLogger& logger, std::ostream& (*manipulator)(std::ostream&))
{
    std::ostringstream text;
    manipulator(text);
    logger.Write(text.str());
    return logger;
}

// Indents the log one step for the life of the scope.
class CLogIndentGuard
{
public:
    explicit CLogIndentGuard(CLogger* logger);
    explicit CLogIndentGuard(CLogger& logger);
    ~CLogIndentGuard();

    CLogIndentGuard(const CLogIndentGuard&) = delete;
    CLogIndentGuard& operator=(const CLogIndentGuard&) = delete;

private:
    CLogger* myLogger;
};

} // namespace tarn
