// String utilities: splitting (plain, limited in count, quote-aware), searching outside double quotes,
// replacing, trimming, case changes, and the printable encoding of integers (characters 32 to 126).
//   Split(";", "a;;b") -> {"a", "b"}          SplitQuoted(",", "a,\"b,c\"") -> {"a", "\"b,c\""}
//   Replace("&amp;", "&", text, -1)            Trim(" \t x \t") -> "x"
// Every function works on copies and returns a new value; none of them logs or fails. Positions are
// std::string::size_type, with std::string::npos where nothing is found.
#pragma once

#include <string>
#include <vector>

namespace tarn
{

// Cuts the text at every occurrence of the delimiter; empty pieces are dropped. An empty delimiter
// gives the whole text as one piece.
std::vector<std::string> Split(const std::string& delimiter, std::string text);

// As Split, but makes at most max - 1 cuts (a delimiter at the front counts as one); the rest, delimiters
// and all, is the last piece. A max of 1 or less gives the whole text.
std::vector<std::string> SplitMax(const std::string& delimiter, std::string text, int max);

// As Split and SplitMax, but a delimiter between double quotes does not cut; the quotes stay in the pieces.
std::vector<std::string> SplitQuoted(const std::string& delimiter, std::string text);
std::vector<std::string> SplitQuotedMax(const std::string& delimiter, std::string text, int max);

// First position at or after start where the needle occurs outside double-quoted sections. Quotes pair
// in order from start; an opening quote without its closing one hides every later match.
std::string::size_type FindOutsideQuotes(const std::string& needle, const std::string& text,
                                         std::string::size_type start);

// The same walk for the first of any of the characters.
std::string::size_type FindFirstOfOutsideQuotes(const std::string& characters, const std::string& text,
                                                std::string::size_type start);

// Replaces the needle from the left, at most count times (-1: all). After a replacement the search goes
// on where the replacement was put, so text it produced can match again ("&amp;amp;" -> "&"). An empty
// needle changes nothing; a replacement that contains the needle resumes after itself.
std::string Replace(const std::string& needle, const std::string& replacement, const std::string& text,
                    int count);

// Removes spaces and tabs at both ends; other white space stays.
// True when the text holds no character outside "0123456789.+-" (the empty text too): the form of a
// number in the console's arguments and the calculator's tokens.
bool IsNumberText(const std::string& text);

std::string Trim(std::string text);

// Byte by byte through toupper / tolower.
std::string Uppercase(const std::string& text);
std::string Lowercase(const std::string& text);

// One "~" per 94, then the character 32 + the rest: 0 -> " ", 93 -> "}", 94 -> "~ ".
std::string NumberToPrintable(int n);
std::string NumbersToPrintable(const std::vector<int>& values);

// Decodes: each character adds c - 32 (bytes above 127 count as negative) to the last number, and any
// character but "~" starts a new one. The result ends with one extra 0.
std::vector<int> PrintableToNumbers(const std::string& text);

} // namespace tarn
