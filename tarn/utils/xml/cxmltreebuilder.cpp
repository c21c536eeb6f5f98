#include "tarn/utils/xml/cxmltreebuilder.h"

#include "tarn/utils/xml/cxmlnode.h"

namespace tarn
{

CXmlTreeBuilder::CXmlTreeBuilder() : myRoot(nullptr), myCurrent(nullptr) {}

// A new document forgets the earlier tree without deleting it (its owner has it).
void CXmlTreeBuilder::StartDocument()
{
    myRoot = nullptr;
    myCurrent = nullptr;
}

void CXmlTreeBuilder::EndDocument() {}

// The later text of an element replaces the earlier.
void CXmlTreeBuilder::Characters(const std::string& text)
{
    if (myCurrent)
        myCurrent->SetContent(text);
}

void CXmlTreeBuilder::StartElement(const std::string& name,
                                   const std::map<std::string, CAnyContainer>& attributes)
{
    if (myRoot && !myCurrent)
        return;

    CXmlNode* node = new CXmlNode;
    node->SetName(name);
    node->SetParent(myCurrent);
    for (std::map<std::string, CAnyContainer>::const_iterator i = attributes.begin(); i != attributes.end();
         ++i)
        node->AddAttribute(i->first, CAnyContainer(CAnyContainerCast<std::string>(i->second)));

    if (!myRoot)
        myRoot = node;
    else
        myCurrent->AddChild(node);
    myCurrent = node;
}

// Closes the innermost open element whatever its name.
void CXmlTreeBuilder::EndElement(const std::string& name)
{
    (void)name;
    if (myCurrent)
        myCurrent = myCurrent->GetParent();
}

CXmlNode* CXmlTreeBuilder::GetRoot()
{
    return myRoot;
}

} // namespace tarn
