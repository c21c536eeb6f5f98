// The serializer: every persistent class has one operation, Serialize(CXmlFileSys* filesys), that both
// loads and saves it, one statement per field in declaration order:
//
//     void CThing::Serialize(CXmlFileSys* filesys)
//     {
//         if (filesys->IsReading()) {
//             filesys->SetLine(__LINE__); filesys->SetFile(__FILE__);
//             if (filesys->HasChild("speed")) filesys->Read(mySpeed, "speed");
//         } else if (filesys->IsWriting()) {
//             filesys->SetLine(__LINE__); filesys->SetFile(__FILE__);
//             filesys->Write(mySpeed, "speed");
//         }
//     }
//
// Each field is a child element of the current node named after it: scalars and strings as its text,
// CRect and CPoint as the attributes "x", "y" ("w", "h"), a nested object as an element of its own,
// a vector or list as one element per item. Reading expects the fields in the order they were written
// and logs a warning when one is found elsewhere (it is still read). A missing field, or text that
// does not read as the field's type, leaves the field as it was.
//
// Other types join by adding overloads of XmlConvertFrom / XmlConvertTo (or XmlSerialize) in namespace
// tarn. The serializer owns no node; XmlConvertTo returns a new node that the caller owns.
#pragma once

#include "tarn/utils/containers/anycontainer/canycontainer.h"
#include "tarn/utils/xml/cxmlnode.h"

#include <list>
#include <string>
#include <vector>

namespace tarn
{

class CRect;
class CPoint;
class CXmlFileSys;

// Read a value out of a node; nothing happens for a null node or text that does not fit the type.
void XmlConvertFrom(CXmlNode* node, bool* value);
void XmlConvertFrom(CXmlNode* node, short* value);
void XmlConvertFrom(CXmlNode* node, unsigned short* value);
void XmlConvertFrom(CXmlNode* node, int* value);
void XmlConvertFrom(CXmlNode* node, unsigned int* value);
void XmlConvertFrom(CXmlNode* node, long* value);
void XmlConvertFrom(CXmlNode* node, unsigned long* value);
void XmlConvertFrom(CXmlNode* node, float* value);
void XmlConvertFrom(CXmlNode* node, double* value);
void XmlConvertFrom(CXmlNode* node, long double* value);
void XmlConvertFrom(CXmlNode* node, void** value);
void XmlConvertFrom(CXmlNode* node, std::string* value);
void XmlConvertFrom(CXmlNode* node, CRect* value);
void XmlConvertFrom(CXmlNode* node, CPoint* value);

// A new element with the given name holding the value; the caller owns it.
CXmlNode* XmlConvertTo(const bool& value, const std::string& name);
CXmlNode* XmlConvertTo(const short& value, const std::string& name);
CXmlNode* XmlConvertTo(const unsigned short& value, const std::string& name);
CXmlNode* XmlConvertTo(const int& value, const std::string& name);
CXmlNode* XmlConvertTo(const unsigned int& value, const std::string& name);
CXmlNode* XmlConvertTo(const long& value, const std::string& name);
CXmlNode* XmlConvertTo(const unsigned long& value, const std::string& name);
CXmlNode* XmlConvertTo(const float& value, const std::string& name);
CXmlNode* XmlConvertTo(const double& value, const std::string& name);
CXmlNode* XmlConvertTo(const long double& value, const std::string& name);
CXmlNode* XmlConvertTo(void* const& value, const std::string& name);
CXmlNode* XmlConvertTo(const std::string& value, const std::string& name);
CXmlNode* XmlConvertTo(const CRect& value, const std::string& name);
CXmlNode* XmlConvertTo(const CPoint& value, const std::string& name);

// Classes: their own Serialize over the element.
template <class T> void XmlSerialize(CXmlFileSys* filesys, T* object);
template <class T> void XmlConvertFrom(CXmlNode* node, T* object);
template <class T> CXmlNode* XmlConvertTo(const T& object, const std::string& name);

class CXmlFileSys
{
public:
    // mode 0 reads the fields from the node's children, 1 writes them as new children.
    CXmlFileSys(CXmlNode* node, int mode);

    bool IsReading() const;
    bool IsWriting() const;

    // The source position of the field statement about to run; shown in warnings.
    void SetLine(int line);
    void SetFile(const std::string& file);

    CXmlNode* GetCurrentNode();

    // Some child of the current node has the name (the one at the cursor is tried first).
    bool HasChild(const std::string& name);
    // The child at the cursor when it has the name (the cursor moves on); otherwise, with the order
    // warning, the first child of that name (the cursor stays on it). Null when no child has it.
    CXmlNode* FindChild(const std::string& name);

    template <class T> void Read(T& field, const std::string& name)
    {
        XmlConvertFrom(FindChild(name), &field);
    }

    // Appends one item per child of that name, in document order; the container is not emptied first.
    template <class T> void Read(std::vector<T>& field, const std::string& name) { ReadItems(field, name); }
    template <class T> void Read(std::list<T>& field, const std::string& name) { ReadItems(field, name); }

    template <class T> void Write(const T& value, const std::string& name)
    {
        AddField(XmlConvertTo(value, name));
    }
    template <class T> void Write(const std::vector<T>& value, const std::string& name)
    {
        WriteItems(value, name);
    }
    template <class T> void Write(const std::list<T>& value, const std::string& name)
    {
        WriteItems(value, name);
    }

    // Writing: appends a new element of that name to the current node and makes it current.
    void StartNode(const std::string& name);
    // The current node's parent becomes current and is returned; warns when the name differs.
    CXmlNode* EndNode(const std::string& name);

    // On the current node; an attribute of that name already there keeps its value.
    void AddAttribute(const std::string& name, const CAnyContainer& value);

private:
    template <class C> void ReadItems(C& field, const std::string& name)
    {
        if (!myCurrent)
            return;
        for (int i = 0; i < myCurrent->GetChildCount(); ++i)
        {
            CXmlNode* child = myCurrent->GetChild(i);
            if (child->GetName() != name)
                continue;
            typename C::value_type item{};
            XmlConvertFrom(child, &item);
            field.push_back(item);
        }
    }

    template <class C> void WriteItems(const C& value, const std::string& name)
    {
        for (typename C::const_iterator i = value.begin(); i != value.end(); ++i)
            AddField(XmlConvertTo(*i, name));
    }

    // Appends a written field to the current node (deleted when there is none to take it).
    void AddField(CXmlNode* node);

    std::string myFile;
    int myLine;
    int myMode;
    CXmlNode* myCurrent;
    int myCursor;
};

template <class T> void XmlSerialize(CXmlFileSys* filesys, T* object)
{
    if (filesys && object)
        object->Serialize(filesys);
}

template <class T> void XmlConvertFrom(CXmlNode* node, T* object)
{
    if (!node)
        return;
    CXmlFileSys filesys(node, 0);
    XmlSerialize(&filesys, object);
}

// Serialize both loads and saves, so it is not const; writing does not change the object.
template <class T> CXmlNode* XmlConvertTo(const T& object, const std::string& name)
{
    CXmlNode* node = new CXmlNode;
    node->SetName(name);
    CXmlFileSys filesys(node, 1);
    XmlSerialize(&filesys, const_cast<T*>(&object));
    return node;
}

} // namespace tarn
