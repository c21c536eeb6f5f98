// Parser handler that turns the events into a CXmlNode tree. The first element started is the root;
// every later one becomes a child of the innermost open element. Once the root has been closed the
// document is complete: further start tags, end tags with nothing open and text outside every element
// are ignored. The builder never deletes nodes: whoever takes GetRoot() owns the tree.
#pragma once

#include "tarn/utils/xml/ixmlhandler.h"

namespace tarn
{

class CXmlNode;

class CXmlTreeBuilder : public IXmlHandler
{
public:
    CXmlTreeBuilder();

    void StartDocument() override;
    void EndDocument() override;
    void Characters(const std::string& text) override;
    void StartElement(const std::string& name,
                      const std::map<std::string, CAnyContainer>& attributes) override;
    void EndElement(const std::string& name) override;

    // The root element, or null when the document held none.
    virtual CXmlNode* GetRoot();

private:
    CXmlNode* myRoot;
    CXmlNode* myCurrent;
};

} // namespace tarn
