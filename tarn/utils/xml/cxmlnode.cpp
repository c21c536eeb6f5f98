#include "tarn/utils/xml/cxmlnode.h"

#include "tarn/debug/cassert.h"

namespace tarn
{

CXmlNode::CXmlNode() : myParent(nullptr) {}

// Deletes the subtree first to last, depth first, without recursing: the children of a node about to
// be deleted are taken out of it and queued in front of the rest, so every destructor that runs sees
// a node without children whatever the depth of the tree.
CXmlNode::~CXmlNode()
{
    std::vector<CXmlNode*> pending(myChildren.rbegin(), myChildren.rend());
    myChildren.clear();
    while (!pending.empty())
    {
        CXmlNode* node = pending.back();
        pending.pop_back();
        pending.insert(pending.end(), node->myChildren.rbegin(), node->myChildren.rend());
        node->myChildren.clear();
        delete node;
    }
}

std::string CXmlNode::GetName() const
{
    return myName;
}

void CXmlNode::SetName(const std::string& name)
{
    myName = name;
}

std::string CXmlNode::GetContent() const
{
    return myContent;
}

void CXmlNode::SetContent(const std::string& content)
{
    myContent = content;
}

CXmlNode* CXmlNode::GetParent() const
{
    return myParent;
}

void CXmlNode::SetParent(CXmlNode* parent)
{
    myParent = parent;
}

int CXmlNode::GetChildCount() const
{
    return static_cast<int>(myChildren.size());
}

CXmlNode* CXmlNode::GetChild(int i)
{
    tarn_assert(i >= 0 && i < GetChildCount());
    if (i < 0 || i >= GetChildCount())
        return nullptr;
    return myChildren[i];
}

const CXmlNode* CXmlNode::GetChild(int i) const
{
    tarn_assert(i >= 0 && i < GetChildCount());
    if (i < 0 || i >= GetChildCount())
        return nullptr;
    return myChildren[i];
}

void CXmlNode::AddChild(CXmlNode* child)
{
    if (!child)
        return;
    child->SetParent(this);
    myChildren.push_back(child);
}

bool CXmlNode::IsLeaf() const
{
    return myChildren.empty();
}

bool CXmlNode::HasNoAttributes() const
{
    return myAttributes.GetCount() == 0;
}

int CXmlNode::GetAttributeCount() const
{
    return myAttributes.GetCount();
}

bool CXmlNode::HasAttribute(const std::string& name) const
{
    return myAttributes.HasKey(name);
}

std::string CXmlNode::GetAttributeName(int i) const
{
    tarn_assert(i >= 0 && i < GetAttributeCount());
    return myAttributes.GetName(i);
}

CAnyContainer& CXmlNode::GetAttributeValue(int i)
{
    tarn_assert(i >= 0 && i < GetAttributeCount());
    return myAttributes.GetValue(i);
}

CAnyContainer& CXmlNode::GetAttribute(const std::string& name)
{
    tarn_assert(myAttributes.HasKey(name));
    return myAttributes.GetValue(name);
}

void CXmlNode::AddAttribute(const std::string& name, const CAnyContainer& value)
{
    myAttributes.Add(name, value);
}

} // namespace tarn
