// Receiver of the XML parser's events. Every event has an empty default, so a handler overrides only
// what it needs. Attribute values arrive as strings in CAnyContainers, ordered by name, with entities
// already decoded; element text arrives trimmed and decoded.
#pragma once

#include "tarn/utils/containers/anycontainer/canycontainer.h"

#include <map>
#include <string>

namespace tarn
{

class IXmlHandler
{
public:
    virtual ~IXmlHandler() {}

    virtual void StartDocument() {}
    virtual void EndDocument() {}
    virtual void Characters(const std::string& text) { (void)text; }
    virtual void StartElement(const std::string& name, const std::map<std::string, CAnyContainer>& attributes)
    {
        (void)name;
        (void)attributes;
    }
    virtual void EndElement(const std::string& name) { (void)name; }
};

} // namespace tarn
