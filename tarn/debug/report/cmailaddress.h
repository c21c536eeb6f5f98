// Mail addresses for CSmtpMail: one address with an optional display name, and an ordered list of them.
//
//     CMailAddressList to("bugs@example.org", "");
//     to.Add(CMailAddress("dev@example.org", "Dev"));
//     mail << CMailAddress("tarn@example.org", "") << to;
//
// Plain values; the lists own copies of their entries.
#pragma once

#include <string>
#include <vector>

namespace tarn
{

class CMailAddress
{
public:
    CMailAddress() {}
    CMailAddress(const std::string& address, const std::string& name) : myAddress(address), myName(name) {}

    const std::string& GetAddress() const { return myAddress; }
    const std::string& GetName() const { return myName; }

private:
    std::string myAddress;
    std::string myName;
};

class CMailAddressList
{
public:
    CMailAddressList() {}
    CMailAddressList(const std::string& address, const std::string& name)
    {
        Add(CMailAddress(address, name));
    }

    void Add(const CMailAddress& address) { myAddresses.push_back(address); }
    void Add(const CMailAddressList& other)
    {
        myAddresses.insert(myAddresses.end(), other.myAddresses.begin(), other.myAddresses.end());
    }

    bool Empty() const { return myAddresses.empty(); }
    std::size_t Size() const { return myAddresses.size(); }
    const CMailAddress& operator[](std::size_t i) const { return myAddresses[i]; }

private:
    std::vector<CMailAddress> myAddresses;
};

} // namespace tarn
