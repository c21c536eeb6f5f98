#include "tarn/gfx/cspritefactory.h"

#include "tarn/debug/cassert.h"
#include "tarn/gfx/cnullpixel.h"
#include "tarn/gfx/cscreenlayer.h"
#include "tarn/gfx/csprite.h"
#include "tarn/gfx/cspritelayer.h"
#include "tarn/gfx/gfx.h"
#include "tarn/utils/color/ccolor.h"
#include "tarn/utils/xml/cxmlfilesys.h"
#include "tarn/utils/xml/cxmlnode.h"
#include "tarn/utils/xml/cxmlparser.h"
#include "tarn/utils/xml/cxmltreebuilder.h"

#include <algorithm>
#include <map>

namespace tarn
{
namespace
{

const char* const kTypeNames[] = {"sprite_base", "sprite_layer",    "sprite_screenlayer",
                                  "sprite_text", "sprite_animated", "sprite_slider"};
const int kTypeCount = 6;

// The classes added from other files; a function-local static, as registrars run from static
// initialisers in any order.
std::map<int, CSpriteFactory::Maker>& AddedTypes()
{
    static std::map<int, CSpriteFactory::Maker> types;
    return types;
}

} // namespace

std::string GetSpriteTypeName(int type)
{
    return type >= 0 && type < kTypeCount ? kTypeNames[type] : "";
}

int GetSpriteTypeFromName(const std::string& name)
{
    for (int i = 0; i < kTypeCount; ++i)
        if (name == kTypeNames[i])
            return i;
    return 0;
}

void XmlConvertFrom(CXmlNode* node, CSprite* sprite)
{
    if (!node || !sprite)
        return;
    CXmlFileSys filesys(node, 0);
    sprite->Serialize(&filesys);
}

void CSpriteFactory::AddType(int type, Maker maker)
{
    if (type > 2)
        AddedTypes()[type] = maker;
}

CSprite* CSpriteFactory::Create(int type)
{
    switch (type)
    {
    case 0:
        return new CSprite;
    case 1:
        return new CSpriteLayer;
    case 2:
        return CScreenLayer::GetSingletonPtr();
    default:
        break;
    }
    std::map<int, Maker>::iterator added = AddedTypes().find(type);
    if (added != AddedTypes().end())
        return added->second();
    tarn_assert(false);
    return nullptr;
}

CSprite* CSpriteFactory::Load(const std::string& file)
{
    const bool xml = file.size() >= 3 && file.compare(file.size() - 3, 3, "xml") == 0;
    if (myLoading.empty())
        myLoadedFiles = 0;
    // A sprite file may name others (a text sprite's backdrop, a slider's parts). A file that is already
    // being loaded further up, a load past the depth limit and any past the limit of files for one
    // top-level load read nothing, as a file that cannot be read.
    const bool again = std::find(myLoading.begin(), myLoading.end(), file) != myLoading.end();
    if (again || static_cast<int>(myLoading.size()) >= kMaxLoadDepth || myLoadedFiles >= kMaxLoadedFiles)
    {
        CSprite* sprite = xml ? Create(0) : new CSprite(GetNullPixel());
        sprite->SetLayer(CScreenLayer::GetSingletonPtr());
        sprite->SetName(file);
        return sprite;
    }
    ++myLoadedFiles;
    myLoading.push_back(file);
    CSprite* sprite = xml ? LoadXml(file) : LoadImageSprite(file);
    myLoading.pop_back();
    return sprite;
}

CSprite* CSpriteFactory::LoadXml(const std::string& file)
{
    CXmlParser parser;
    CXmlTreeBuilder builder;
    parser.SetHandler(&builder);
    parser.ParseFile(file);
    CXmlNode* root_element = builder.GetRoot();
    tarn_assert(root_element).tarn_value(file);

    int type = 0;
    if (root_element && root_element->HasAttribute("type"))
        type = GetSpriteTypeFromName(root_element->GetAttribute("type").ToString());
    // The screen layer is nobody's to own: such a file is read as a plain sprite.
    if (type == 2)
        type = 0;
    CSprite* sprite = Create(type);
    XmlConvertFrom(root_element, sprite);
    delete root_element;
    if (!sprite)
        return nullptr;
    // A slider's two parts have joined the screen layer themselves.
    if (sprite->GetSpriteType() != 5)
        sprite->SetLayer(CScreenLayer::GetSingletonPtr());
    sprite->SetName(file);
    return sprite;
}

CSprite* CSpriteFactory::LoadImageSprite(const std::string& file)
{
    CSprite* sprite = new CSprite(Gfx::LoadImage(file, kDefaultColorKey));
    sprite->SetLayer(CScreenLayer::GetSingletonPtr());
    sprite->SetName(file);
    return sprite;
}

} // namespace tarn
