/*
 * Moves a whole world between memory and an XML file by way of a node tree, with WorldSerializer
 * translating between tree and world. Each function deletes the tree it used and clears the body
 * ids afterwards.
 */
#include "tarn/physics/physicsserializer.h"

#include "tarn/physics/bodyidregistry.h"
#include "tarn/physics/physicsserializerimpl.h"
#include "tarn/physics/world.h"
#include "tarn/utils/xml/cxmlfilesys.h"
#include "tarn/utils/xml/cxmlnode.h"
#include "tarn/utils/xml/cxmlparser.h"
#include "tarn/utils/xml/cxmltreebuilder.h"
#include "tarn/utils/xml/cxmlwriter.h"

#include <fstream>

namespace tarn
{

bool SaveWorld(const std::string& file, World& world)
{
    WorldSerializer writer(&world);
    CXmlNode* root = XmlConvertTo(writer, "World");
    bool written = false;
    {
        // Opened only once the tree is complete, because trunc discards the old contents at once.
        std::ofstream out(file.c_str(), std::ios::out | std::ios::trunc);
        if (out)
        {
            CXmlWriter().WriteNode(root, out);
            written = static_cast<bool>(out);
        }
    }
    delete root;
    BodyIdRegistry::Reset();
    return written;
}

bool LoadWorld(const std::string& file, World& world)
{
    world.RemoveAll();
    CXmlParser parser;
    CXmlTreeBuilder builder;
    parser.SetHandler(&builder);
    parser.ParseFile(file);
    CXmlNode* root = builder.GetRoot();
    const bool found = root != nullptr;
    if (found)
    {
        WorldSerializer reader(&world);
        // The root's name is not checked; any root element is read as a world.
        XmlConvertFrom(root, &reader);
        delete root;
    }
    // Also covers the case without a root, where the serializer never ran.
    BodyIdRegistry::Reset();
    return found;
}

} // namespace tarn
