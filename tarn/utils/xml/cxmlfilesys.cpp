/*
 * Turns values into XML elements and back, and walks a node's children so that a class can load or
 * save its fields by name. A read goes through FindChild, which picks the child, and then through
 * the XmlConvertFrom overload for the field's type; a write has XmlConvertTo build a new element,
 * which AddField hands to the current node. The calls share the current node and a cursor: reads
 * move the cursor, StartNode goes down a level and EndNode goes up. SetLine and SetFile must come
 * before a read for its warnings to show the right place.
 */
#include "tarn/utils/xml/cxmlfilesys.h"

#include "tarn/utils/containers/anycontainer/valuetext.h"
#include "tarn/utils/logger/clogger.h"
#include "tarn/utils/math/cpoint.h"
#include "tarn/utils/math/crect.h"

namespace tarn
{

namespace
{

// The templates in the header pass 0 and 1 as plain numbers, so these values must stay in step
// with them. With another mode both IsReading and IsWriting are false.
const int kReading = 0;
const int kWriting = 1;

// The content read as T; text that does not fit (unreadable, out of range, a bool other than 0 or 1)
// leaves the value as it was.
template <class T> void ContentToValue(CXmlNode* node, T* value)
{
    // The null check carries the rule for missing fields: Read passes on what FindChild returned,
    // which is null when no child has the name, and the field then keeps its value.
    if (node && value)
        ValueFromText(node->GetContent(), *value);
}

template <class T> CXmlNode* ValueToElement(const T& value, const std::string& name)
{
    CXmlNode* node = new CXmlNode;
    node->SetName(name);
    node->SetContent(ValueToText(value));
    return node;
}

// An absent attribute leaves the member alone: an element with just "x" and "w" changes those two
// members of a CRect and keeps its y and h.
void ReadIntAttribute(CXmlNode* node, const std::string& name, int& member)
{
    if (node->HasAttribute(name))
        member = CAnyContainerCast<int>(node->GetAttribute(name));
}

} // namespace

// These plain overloads win over the header's template of the same name, which would call
// Serialize on the value. A scalar has no such method, so a type without its own overload here
// would not compile.
void XmlConvertFrom(CXmlNode* node, bool* value)
{
    ContentToValue(node, value);
}
void XmlConvertFrom(CXmlNode* node, short* value)
{
    ContentToValue(node, value);
}
void XmlConvertFrom(CXmlNode* node, unsigned short* value)
{
    ContentToValue(node, value);
}
void XmlConvertFrom(CXmlNode* node, int* value)
{
    ContentToValue(node, value);
}
void XmlConvertFrom(CXmlNode* node, unsigned int* value)
{
    ContentToValue(node, value);
}
void XmlConvertFrom(CXmlNode* node, long* value)
{
    ContentToValue(node, value);
}
void XmlConvertFrom(CXmlNode* node, unsigned long* value)
{
    ContentToValue(node, value);
}
void XmlConvertFrom(CXmlNode* node, float* value)
{
    ContentToValue(node, value);
}
void XmlConvertFrom(CXmlNode* node, double* value)
{
    ContentToValue(node, value);
}
void XmlConvertFrom(CXmlNode* node, long double* value)
{
    ContentToValue(node, value);
}
void XmlConvertFrom(CXmlNode* node, void** value)
{
    ContentToValue(node, value);
}

// The whole content, blanks inside included.
void XmlConvertFrom(CXmlNode* node, std::string* value)
{
    if (node && value)
        *value = node->GetContent();
}

// Each member only when its attribute is there.
void XmlConvertFrom(CXmlNode* node, CRect* value)
{
    if (!node || !value)
        return;
    ReadIntAttribute(node, "x", value->x);
    ReadIntAttribute(node, "y", value->y);
    ReadIntAttribute(node, "w", value->w);
    ReadIntAttribute(node, "h", value->h);
}

void XmlConvertFrom(CXmlNode* node, CPoint* value)
{
    if (!node || !value)
        return;
    ReadIntAttribute(node, "x", value->x);
    ReadIntAttribute(node, "y", value->y);
}

// As with XmlConvertFrom, an exact plain overload is chosen before the class template. Its
// parameter type decides how ValueToText is instantiated.
CXmlNode* XmlConvertTo(const bool& value, const std::string& name)
{
    return ValueToElement(value, name);
}
CXmlNode* XmlConvertTo(const short& value, const std::string& name)
{
    return ValueToElement(value, name);
}
CXmlNode* XmlConvertTo(const unsigned short& value, const std::string& name)
{
    return ValueToElement(value, name);
}
CXmlNode* XmlConvertTo(const int& value, const std::string& name)
{
    return ValueToElement(value, name);
}
CXmlNode* XmlConvertTo(const unsigned int& value, const std::string& name)
{
    return ValueToElement(value, name);
}
CXmlNode* XmlConvertTo(const long& value, const std::string& name)
{
    return ValueToElement(value, name);
}
CXmlNode* XmlConvertTo(const unsigned long& value, const std::string& name)
{
    return ValueToElement(value, name);
}
CXmlNode* XmlConvertTo(const float& value, const std::string& name)
{
    return ValueToElement(value, name);
}
CXmlNode* XmlConvertTo(const double& value, const std::string& name)
{
    return ValueToElement(value, name);
}
CXmlNode* XmlConvertTo(const long double& value, const std::string& name)
{
    return ValueToElement(value, name);
}
CXmlNode* XmlConvertTo(void* const& value, const std::string& name)
{
    return ValueToElement(value, name);
}

// Stored as it is: the writer escapes it and the parser decodes it again.
CXmlNode* XmlConvertTo(const std::string& value, const std::string& name)
{
    CXmlNode* node = new CXmlNode;
    node->SetName(name);
    node->SetContent(value);
    return node;
}

// The members become attributes and the content stays unset. The names must match those that
// XmlConvertFrom looks up, since an unknown one would be passed over silently on loading.
CXmlNode* XmlConvertTo(const CRect& value, const std::string& name)
{
    CXmlNode* node = new CXmlNode;
    node->SetName(name);
    node->AddAttribute("x", CAnyContainer(value.x));
    node->AddAttribute("y", CAnyContainer(value.y));
    node->AddAttribute("w", CAnyContainer(value.w));
    node->AddAttribute("h", CAnyContainer(value.h));
    return node;
}

CXmlNode* XmlConvertTo(const CPoint& value, const std::string& name)
{
    CXmlNode* node = new CXmlNode;
    node->SetName(name);
    node->AddAttribute("x", CAnyContainer(value.x));
    node->AddAttribute("y", CAnyContainer(value.y));
    return node;
}

// Reading starts at the first child. The node is borrowed, so it must outlive this object.
CXmlFileSys::CXmlFileSys(CXmlNode* node, int mode) : myLine(0), myMode(mode), myCurrent(node), myCursor(0) {}

bool CXmlFileSys::IsReading() const
{
    return myMode == kReading;
}

bool CXmlFileSys::IsWriting() const
{
    return myMode == kWriting;
}

void CXmlFileSys::SetLine(int line)
{
    myLine = line;
}

void CXmlFileSys::SetFile(const std::string& file)
{
    myFile = file;
}

CXmlNode* CXmlFileSys::GetCurrentNode()
{
    return myCurrent;
}

bool CXmlFileSys::HasChild(const std::string& name)
{
    if (!myCurrent)
        return false;
    const int count = myCurrent->GetChildCount();
    // Fields read in their written order match here and need no scan of the children. The range
    // check has to come first, because the cursor equals the count once the last child has been
    // read.
    if (myCursor >= 0 && myCursor < count && myCurrent->GetChild(myCursor)->GetName() == name)
        return true;
    for (int i = 0; i < count; ++i)
        if (myCurrent->GetChild(i)->GetName() == name)
            return true;
    return false;
}

// The fields are expected in the order they were written: the cursor points at the next one. A field
// found elsewhere is still read, after a warning, and the cursor goes to it.
CXmlNode* CXmlFileSys::FindChild(const std::string& name)
{
    if (!myCurrent)
        return nullptr;
    const int count = myCurrent->GetChildCount();
    // This is just a warning: the search goes on, so a field that lies before the cursor can still
    // be read.
    if (myCursor >= count)
        *GetLogger() << "Xml warning, ain't no childs left in the current node: " << myCurrent->GetName()
                     << " in file: " << myFile << " at line " << myLine << std::endl;

    // The cursor stays where it is when the name is missing, so an optional field that was never
    // written does not put the following fields out of order.
    if (!HasChild(name))
        return nullptr;

    if (myCursor >= 0 && myCursor < count && myCurrent->GetChild(myCursor)->GetName() == name)
        return myCurrent->GetChild(myCursor++);

    *GetLogger() << "Xml warning a child node wasn't in the place it should be, order fucked up in node: "
                 << myCurrent->GetName() << " in file: " << myFile << " at line " << myLine << std::endl;
    // With children a, b, c, d and the cursor at 0, asking for c warns and sets the cursor to 2,
    // on c itself. Asking for c again then matches without this warning and moves the cursor to 3.
    for (int i = 0; i < count; ++i)
    {
        if (myCurrent->GetChild(i)->GetName() == name)
        {
            myCursor = i;
            return myCurrent->GetChild(i);
        }
    }
    return nullptr;
}

// The new node is attached before it becomes current, so that EndNode can find the way back
// through its parent. Fields written in between become its children.
void CXmlFileSys::StartNode(const std::string& name)
{
    if (!IsWriting() || !myCurrent)
        return;
    CXmlNode* node = new CXmlNode;
    node->SetName(name);
    myCurrent->AddChild(node);
    myCurrent = node;
}

CXmlNode* CXmlFileSys::EndNode(const std::string& name)
{
    if (!myCurrent)
        return nullptr;
    if (myCurrent->GetName() != name)
        *GetLogger() << "Xml warning, trying to end a different node: " << name
                     << " should end: " << myCurrent->GetName() << " in file: " << myFile << " at line "
                     << myLine << std::endl;
    // A wrong name has only caused a warning; the step up happens all the same. If the node has no
    // parent, there is no current node afterwards, and fields written then are deleted by
    // AddField.
    myCurrent = myCurrent->GetParent();
    return myCurrent;
}

void CXmlFileSys::AddAttribute(const std::string& name, const CAnyContainer& value)
{
    if (myCurrent)
        myCurrent->AddAttribute(name, value);
}

// Takes over the node on both paths, so Write can pass on a fresh element without keeping or
// freeing it.
void CXmlFileSys::AddField(CXmlNode* node)
{
    if (myCurrent)
        myCurrent->AddChild(node);
    else
        delete node;
}

} // namespace tarn
