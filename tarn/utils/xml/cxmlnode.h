// One XML element in memory: a name, a text content, ordered children and named attributes.
//   CXmlNode* root = new CXmlNode; root->SetName("Sprite");
//   CXmlNode* child = new CXmlNode; child->SetName("integer"); child->SetContent("5");
//   root->AddChild(child);          // root owns child from now on
//   root->AddAttribute("type", CAnyContainer(std::string("text")));
//   delete root;                    // deletes the whole subtree
// The node knows nothing of files or text syntax: the content is stored exactly as given (the parser
// decodes entities, the writer escapes them). A node owns its children; the creator owns the root.
#pragma once

#include "tarn/utils/xml/cxmlattributemap.h"

#include <string>
#include <vector>

namespace tarn
{

class CXmlNode
{
public:
    CXmlNode();
    ~CXmlNode();

    CXmlNode(const CXmlNode&) = delete;
    CXmlNode& operator=(const CXmlNode&) = delete;

    std::string GetName() const;
    void SetName(const std::string& name);

    std::string GetContent() const;
    void SetContent(const std::string& content);

    CXmlNode* GetParent() const;
    // Sets the pointer only; the parent's children are not touched.
    void SetParent(CXmlNode* parent);

    int GetChildCount() const;
    // The i-th child, 0 first; null when i is out of range.
    CXmlNode* GetChild(int i);
    const CXmlNode* GetChild(int i) const;
    // Appends the child and takes it over. A child with another parent is not removed from that one.
    void AddChild(CXmlNode* child);

    bool IsLeaf() const;
    bool HasNoAttributes() const;

    int GetAttributeCount() const;
    bool HasAttribute(const std::string& name) const;
    // Empty when no attribute has the position.
    std::string GetAttributeName(int i) const;
    // Out of range or unknown name: an empty container.
    CAnyContainer& GetAttributeValue(int i);
    CAnyContainer& GetAttribute(const std::string& name);
    // Adds the attribute unless one of that name exists (then the old value stays).
    void AddAttribute(const std::string& name, const CAnyContainer& value);

private:
    CXmlNode* myParent;
    std::string myName;
    std::string myContent;
    std::vector<CXmlNode*> myChildren;
    CXmlAttributeMap myAttributes;
};

} // namespace tarn
