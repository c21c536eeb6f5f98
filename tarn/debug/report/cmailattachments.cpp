/*
 * Keeps the base64 text of one attachment at a time: a successful Encode replaces the text of the
 * one before.
 */
#include "tarn/debug/report/cmailattachments.h"

#include "tarn/utils/file/regularfile.h"

namespace tarn
{

bool CMailAttachments::Encode(std::size_t i)
{
    // Cleared first, so a failed call leaves nothing of the previous file.
    myEncoded.clear();
    if (i >= myFiles.size())
        return false;
    std::string bytes;
    if (PosixReadRegularFile(myFiles[i], bytes, kLargestFile) != ReadResult::Ok)
        return false;
    myEncoded = Base64(bytes);
    return true;
}

std::string CMailAttachments::AttachmentName(const std::string& fileName)
{
    std::string::size_type slash = fileName.rfind('/');
    return slash == std::string::npos ? fileName : fileName.substr(slash + 1);
}

std::string CMailAttachments::Base64(const std::string& bytes)
{
    static const char alphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
    const std::size_t lineLength = 76;
    std::string out;
    std::size_t column = 0;
    auto put = [&](char c)
    {
        out += c;
        // 57 input bytes fill a line exactly, so groups of four are not split.
        if (++column == lineLength)
        {
            out += "\r\n";
            column = 0;
        }
    };
    for (std::size_t i = 0; i < bytes.size(); i += 3)
    {
        const std::size_t left = bytes.size() - i;
        // Three bytes make 24 bits, cut into four 6-bit indexes: "Man" gives 19, 22, 5, 46, hence
        // "TWFu".
        unsigned long group = static_cast<unsigned char>(bytes[i]) << 16;
        if (left > 1)
            group |= static_cast<unsigned char>(bytes[i + 1]) << 8;
        if (left > 2)
            group |= static_cast<unsigned char>(bytes[i + 2]);
        put(alphabet[(group >> 18) & 63]);
        put(alphabet[(group >> 12) & 63]);
        // Padding marks missing bytes: "M" alone becomes "TQ==".
        put(left > 1 ? alphabet[(group >> 6) & 63] : '=');
        put(left > 2 ? alphabet[group & 63] : '=');
    }
    return out;
}

} // namespace tarn
