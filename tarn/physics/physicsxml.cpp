/*
 * Converts vectors and matrices to and from attribute-only XML elements, and bodies to and from
 * integer ids. The id functions depend on BodyIdRegistry, which must already hold the bodies when
 * a joint or force is written or resolved.
 */
#include "tarn/physics/physicsxml.h"

#include "tarn/physics/bodyidregistry.h"
#include "tarn/utils/xml/cxmlnode.h"

namespace tarn
{

namespace
{

void ReadFloatAttribute(CXmlNode* node, const char* name, float& member)
{
    if (node->HasAttribute(name))
        member = CAnyContainerCast<float>(node->GetAttribute(name));
}

// The names and values arrays run in parallel, and both must hold at least count entries. The
// caller receives ownership of the new node.
CXmlNode* NewElement(const std::string& name, const char* const* names, const float* values, int count)
{
    CXmlNode* node = new CXmlNode;
    node->SetName(name);
    for (int i = 0; i < count; ++i)
        node->AddAttribute(names[i], CAnyContainer(values[i]));
    return node;
}

} // namespace

void XmlConvertFrom(CXmlNode* node, CVector2* value)
{
    if (!node || !value)
        return;
    ReadFloatAttribute(node, "x", value->x);
    ReadFloatAttribute(node, "y", value->y);
}

void XmlConvertFrom(CXmlNode* node, CMatrix22* value)
{
    if (!node || !value)
        return;
    ReadFloatAttribute(node, "x1", value->col1.x);
    ReadFloatAttribute(node, "y1", value->col1.y);
    ReadFloatAttribute(node, "x2", value->col2.x);
    ReadFloatAttribute(node, "y2", value->col2.y);
}

CXmlNode* XmlConvertTo(const CVector2& value, const std::string& name)
{
    static const char* const names[] = {"x", "y"};
    const float values[] = {value.x, value.y};
    return NewElement(name, names, values, 2);
}

CXmlNode* XmlConvertTo(const CMatrix22& value, const std::string& name)
{
    static const char* const names[] = {"x1", "y1", "x2", "y2"};
    // Must keep the order of names: columns (1, 2) and (3, 4) become x1=1, y1=2, x2=3, y2=4.
    const float values[] = {value.col1.x, value.col1.y, value.col2.x, value.col2.y};
    return NewElement(name, names, values, 4);
}

int SerializeBodyId(CXmlFileSys* filesys, const char* name, Body* body)
{
    // Stays -1 when reading finds no attribute, or when the serializer is neither reading nor
    // writing.
    int id = -1;
    if (filesys->IsWriting())
    {
        id = BodyIdRegistry::GetSingletonPtr()->GetId(body);
        filesys->AddAttribute(name, CAnyContainer(id));
    }
    else if (filesys->IsReading())
    {
        CXmlNode* node = filesys->GetCurrentNode();
        if (node && node->HasAttribute(name))
            id = CAnyContainerCast<int>(node->GetAttribute(name));
    }
    return id;
}

// Finds only bodies registered so far. The world reader takes children in document order, so a
// joint placed before its body in the file gets null here and is dropped as invalid.
Body* BodyOfId(int id)
{
    return BodyIdRegistry::GetSingletonPtr()->GetBody(id);
}

} // namespace tarn
