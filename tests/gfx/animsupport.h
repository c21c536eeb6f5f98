// Test helpers for animations: XML from and to text, a sprite that records the rects its frames show,
// and a stand-in for the audio task that records the lines addressed to "Audio".
#pragma once

#include "tarn/gfx/csprite.h"
#include "tarn/tasks/ccommandsystem.h"
#include "tarn/tasks/ctask.h"
#include "tarn/tasks/ctaskfactory.h"
#include "tarn/utils/console/cconsole.h"
#include "tarn/utils/console/cparameterlist.h"
#include "tarn/utils/console/icommand.h"
#include "tarn/utils/xml/cxmlfilesys.h"
#include "tarn/utils/xml/cxmlnode.h"
#include "tarn/utils/xml/cxmlparser.h"
#include "tarn/utils/xml/cxmltreebuilder.h"
#include "tarn/utils/xml/cxmlwriter.h"

#include <memory>
#include <sstream>
#include <string>
#include <vector>

namespace tarn
{
namespace test
{

// The tree of an XML text; the caller owns it.
inline CXmlNode* ParseXml(const std::string& text)
{
    CXmlParser parser;
    CXmlTreeBuilder builder;
    parser.SetHandler(&builder);
    builder.StartDocument();
    std::istringstream in(text);
    std::string line;
    while (std::getline(in, line))
        parser.ParseLine(line);
    builder.EndDocument();
    return builder.GetRoot();
}

inline std::string XmlText(CXmlNode* node)
{
    std::ostringstream out;
    CXmlWriter writer;
    writer.WriteNode(node, out);
    return out.str();
}

// Reads the object from the text's root element.
template <class T> void ReadXml(T& object, const std::string& text)
{
    std::unique_ptr<CXmlNode> root(ParseXml(text));
    XmlConvertFrom(root.get(), &object);
}

// The object written as a root element of the given name.
template <class T> std::string WriteXml(T& object, const std::string& name)
{
    std::unique_ptr<CXmlNode> root(XmlConvertTo(object, name));
    return XmlText(root.get());
}

inline std::string RectText(const CRect& r)
{
    std::ostringstream out;
    out << "(" << r.x << ", " << r.y << ", " << r.w << ", " << r.h << ")";
    return out.str();
}

// Records every rect a frame asks it to show.
class RectSprite : public CSprite
{
public:
    void SetImageRect(const CRect& rect) override { shown.push_back(rect); }
    std::vector<CRect> shown;
};

inline std::vector<std::string>& AudioLines()
{
    static std::vector<std::string> lines;
    return lines;
}

// "PlayEffect(a,b)" with the parameters it was given.
class PlayEffectProbe : public ICommand
{
public:
    std::string Execute(CParameterList* args) override
    {
        std::string text = "PlayEffect(";
        for (int i = 0; i < args->GetCount(); ++i)
            text += (i ? "," : "") + args->GetString(i);
        AudioLines().push_back(text + ")");
        return "";
    }
    std::string Execute() override
    {
        AudioLines().push_back("PlayEffect");
        return "";
    }
};

// Stands in for the audio task: records each line it is handed, then the calls its console makes of
// it, and whether the kernel stopped it.
class AudioProbeTask : public CTask
{
public:
    AudioProbeTask() : CTask(100, "probe") {}
    bool Start() override
    {
        myConsole.reset(CCommandSystem::GetSingletonPtr()->NewConsole());
        myConsole->AddCommand("PlayEffect", &myPlayEffect);
        return true;
    }
    void Update() override {}
    void Stop() override { AudioLines().push_back("stopped"); }
    bool ExecuteCommand(const std::string& line) override
    {
        AudioLines().push_back("line " + line);
        myConsole->ExecuteLine(line, false);
        return true;
    }

private:
    PlayEffectProbe myPlayEffect;
    std::unique_ptr<CConsole> myConsole;
};

// Starts the stand-in under the name "Audio".
inline void StartAudioProbe()
{
    CTaskFactory::GetSingletonPtr()->Register<AudioProbeTask>("audioprobe", nullptr);
    CTaskFactory::GetSingletonPtr()->StartTask("audioprobe", "Audio", 100, nullptr);
    AudioLines().clear();
}

} // namespace test
} // namespace tarn
