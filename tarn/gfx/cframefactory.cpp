/*
 * Makes animation frames from numeric ids or XML nodes. ReadFrame maps the type text to an id, has
 * the matching creator build the frame, then lets the frame read its own node.
 */
#include "tarn/gfx/cframefactory.h"

#include "tarn/gfx/iframe.h"
#include "tarn/utils/xml/cxmlfilesys.h"

namespace tarn
{

CFrameFactory::~CFrameFactory()
{
    for (std::map<int, IFrameCreator*>::iterator i = myCreators.begin(); i != myCreators.end(); ++i)
        delete i->second;
}

void CFrameFactory::Register(int type, IFrameCreator* creator)
{
    // Insertion does not replace an existing entry, so the rejected creator is deleted here to
    // avoid a leak.
    if (creator && !myCreators.insert(std::make_pair(type, creator)).second)
        delete creator;
}

IFrame* CFrameFactory::CreateFrame(int type)
{
    std::map<int, IFrameCreator*>::iterator found = myCreators.find(type);
    return found == myCreators.end() ? nullptr : found->second->Create();
}

IFrame* ReadFrame(CXmlNode* node)
{
    if (!node || !node->HasAttribute("type"))
        return nullptr;
    // Unknown text maps to 0, so a misspelt type is read as a "frame_rect" instead of being
    // refused.
    const int type = GetFrameTypeFromName(node->GetAttribute("type").ToString());
    IFrame* frame = CFrameFactory::GetSingletonPtr()->CreateFrame(type);
    if (frame)
        XmlConvertFrom(node, frame);
    return frame;
}

std::string GetFrameTypeName(int type)
{
    switch (type)
    {
    case 0:
        return "frame_rect";
    case 1:
        return "frame_sound";
    default:
        return "";
    }
}

int GetFrameTypeFromName(const std::string& name)
{
    return name == "frame_sound" ? 1 : 0;
}

} // namespace tarn
