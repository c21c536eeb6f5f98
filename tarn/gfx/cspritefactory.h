// CSpriteFactory: turns a file name into a sprite on the screen layer. A picture file becomes a plain
// CSprite with the magenta colour key; a name ending in "xml" is a sprite XML file whose root element's
// "type" attribute names the sprite type (sprite_base when missing or unknown), filled from the root's
// child elements through the sprite's Serialize.
//
//     CSprite* title = CSpriteFactory::GetSingletonPtr()->Load("data/gfx/title_screen.xml");
//     CSprite* ball = CSpriteFactory::GetSingletonPtr()->Load("data/gfx/ball.png");
//
// Types by id (CSprite::GetSpriteType): 0 "sprite_base", 1 "sprite_layer", 2 "sprite_screenlayer" (the
// screen layer itself), 3 "sprite_text", 4 "sprite_animated", 5 "sprite_slider". Ids 0 to 2 are built
// in; the sprite classes of ids 3 to 5 add themselves from their own source file:
//
//     static CSpriteTypeRegistrar<CTextSprite> textSpriteType(3);
//
// The caller owns every sprite returned, except the screen layer (Create(2)); the screen layer does not
// own them. A CStaticSingleton created on first use and never deleted. Nothing here logs.
#pragma once

#include "tarn/designpatterns/singleton/csingleton.h"

#include <string>
#include <vector>

namespace tarn
{

class CSprite;
class CXmlNode;

class CSpriteFactory : public CStaticSingleton<CSpriteFactory>
{
public:
    typedef CSprite* (*Maker)();

    ~CSpriteFactory() override {}

    // A new sprite of the type, in no layer; the screen layer for 2; null for an id without a class.
    CSprite* Create(int type);
    // XML when the name has at least three characters and ends in exactly "xml", else a picture. Loads
    // nest at most 16 deep (a sprite file naming another), a file already being loaded further up is not
    // loaded again, and one top-level load reads at most 256 files: past any of these a load gives what
    // an unreadable file gives.
    CSprite* Load(const std::string& file);
    CSprite* LoadXml(const std::string& file);
    CSprite* LoadImageSprite(const std::string& file);

    // Makes `maker` the class of a sprite type; ids 0 to 2 cannot be replaced.
    static void AddType(int type, Maker maker);

private:
    friend class CStaticSingleton<CSpriteFactory>;
    CSpriteFactory() : myLoadedFiles(0) {}

    static const int kMaxLoadDepth = 16;
    static const int kMaxLoadedFiles = 256;
    // The files being loaded now, one inside the other, outermost first.
    std::vector<std::string> myLoading;
    // Files read since the top-level load began.
    int myLoadedFiles;
};

// Adds the sprite class T (default constructible) as a type of the sprite factory.
template <class T> class CSpriteTypeRegistrar
{
public:
    explicit CSpriteTypeRegistrar(int type) { CSpriteFactory::AddType(type, &Make); }

private:
    static CSprite* Make() { return new T; }
};

// The table's name of an id, "" for any other.
std::string GetSpriteTypeName(int type);
// The id of a name of the table (exact), 0 for any other text.
int GetSpriteTypeFromName(const std::string& name);
// Reads the sprite's fields from the node; a null node or sprite changes nothing.
void XmlConvertFrom(CXmlNode* node, CSprite* sprite);

} // namespace tarn
