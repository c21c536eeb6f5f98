// CFrameFactory: the animation frame types by id. Each frame class registers itself from its own source
// file while static initialisation runs; animations read from XML make their frames here.
//
//     static CFrameRegistrar<CFrameRect> registerRect(0);
//     IFrame* frame = CFrameFactory::GetSingletonPtr()->CreateFrame(GetFrameTypeFromName("frame_sound"));
//
// Types: 0 "frame_rect" (CFrameRect), 1 "frame_sound" (CFrameSound). A CStaticSingleton created on
// first use and never deleted; it owns its creators (its destructor deletes them). The caller owns
// every frame it creates.
#pragma once

#include "tarn/designpatterns/singleton/csingleton.h"
#include "tarn/gfx/iframecreator.h"

#include <map>
#include <string>

namespace tarn
{

class CXmlNode;

class CFrameFactory : public CStaticSingleton<CFrameFactory>
{
public:
    ~CFrameFactory() override;

    // Takes the creator over; an id already present keeps its first creator (the new one is deleted).
    void Register(int type, IFrameCreator* creator);
    // A new frame of the type; null when no creator has the id.
    IFrame* CreateFrame(int type);

private:
    friend class CStaticSingleton<CFrameFactory>;
    CFrameFactory() {}
    CFrameFactory(const CFrameFactory&) = delete;
    CFrameFactory& operator=(const CFrameFactory&) = delete;

    std::map<int, IFrameCreator*> myCreators;
};

// Registers the frame class T (default constructible) under a type id during static initialisation.
template <class T> class CFrameRegistrar
{
public:
    explicit CFrameRegistrar(int type)
    {
        CFrameFactory::GetSingletonPtr()->Register(type, new CFrameCreator<T>);
    }
};

// A new frame of the type that the node's "type" attribute names, read from the node; null when the
// node has no "type" or no creator has the type. The caller owns it.
IFrame* ReadFrame(CXmlNode* node);

// "frame_rect" for 0, "frame_sound" for 1, "" for any other id.
std::string GetFrameTypeName(int type);
// 1 for exactly "frame_sound", 0 for any other text.
int GetFrameTypeFromName(const std::string& name);

} // namespace tarn
