#include "CProperty.h"

#include "kovra/KovraApi.h"

#include <cmath>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <new>
#include <sstream>
#include <stdexcept>

namespace kovra {

namespace {

struct FormatError : std::runtime_error
{
    using std::runtime_error::runtime_error;
};

int toInt(const std::string &token)
{
    size_t used = 0;
    const int v = std::stoi(token, &used);
    if (used != token.size())
        throw std::invalid_argument("stoi");
    return v;
}

float toFloat(const std::string &token)
{
    size_t used = 0;
    const float v = std::stof(token, &used);
    if (used != token.size())
        throw std::invalid_argument("stof");
    if (!std::isfinite(v))
        throw std::out_of_range("stof");
    return v;
}

// wchar_t holds UTF-32 here; file names are UTF-8 whatever the C++ locale is.
std::string toUtf8(const std::wstring &text)
{
    std::string out;
    for (wchar_t wc : text)
    {
        const uint32_t c = static_cast<uint32_t>(wc);
        if (c < 0x80)
        {
            out += static_cast<char>(c);
        }
        else if (c < 0x800)
        {
            out += static_cast<char>(0xC0 | (c >> 6));
            out += static_cast<char>(0x80 | (c & 0x3F));
        }
        else if (c < 0x10000)
        {
            out += static_cast<char>(0xE0 | (c >> 12));
            out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
            out += static_cast<char>(0x80 | (c & 0x3F));
        }
        else
        {
            out += static_cast<char>(0xF0 | ((c >> 18) & 0x07));
            out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
            out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
            out += static_cast<char>(0x80 | (c & 0x3F));
        }
    }
    return out;
}

bool startsKeyword(const std::string &token)
{
    const char c = token.empty() ? '\0' : token[0];
    return (c >= 'A' && c <= 'Z') || c == '_';
}

} // namespace

const std::string &CProperty::ErrorText() const
{
    return m_error;
}
int CProperty::Size() const
{
    return m_size3D;
}
const float *CProperty::Table() const
{
    return m_table.empty() ? nullptr : m_table.data();
}

void CProperty::clear()
{
    m_title.clear();
    m_error.clear();
    m_size3D = 0;
    m_size1D = 0;
    for (int i = 0; i < 3; ++i)
    {
        m_domainMin[i] = 0.f;
        m_domainMax[i] = 1.f;
    }
    m_table.clear();
    m_table.shrink_to_fit();
}

int CProperty::Load(const std::wstring &path)
{
    clear();
    std::ifstream in;
    try
    {
        const std::filesystem::path file = std::filesystem::u8path(toUtf8(path));
        std::error_code ec;
        if (std::filesystem::is_regular_file(file, ec))
            in.open(file, std::ios::in | std::ios::binary);
    }
    catch (const std::exception &)
    {}
    if (!in.is_open())
    {
        m_error = "cannot open the LUT file";
        return KOVRA_E_FILE;
    }
    int result = KOVRA_OK;
    try
    {
        result = parse(in);
    }
    catch (const std::invalid_argument &)
    {
        m_error = "not a number in the LUT file";
        result = KOVRA_E_FORMAT;
    }
    catch (const std::out_of_range &)
    {
        m_error = "number out of range in the LUT file";
        result = KOVRA_E_FORMAT;
    }
    catch (const FormatError &e)
    {
        m_error = e.what();
        result = KOVRA_E_FORMAT;
    }
    catch (const std::bad_alloc &)
    {
        m_error = "out of memory reading the LUT file";
        result = KOVRA_E_MEMORY;
    }
    if (result != KOVRA_OK)
    {
        const std::string error = m_error;
        clear();
        m_error = error;
    }
    return result;
}

int CProperty::parse(std::istream &in)
{
    std::string line;
    size_t expected = 0;
    bool tableStarted = false;
    while (std::getline(in, line))
    {
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        std::istringstream tokens(line);
        std::string keyword;
        if (!(tokens >> keyword) || keyword[0] == '#')
            continue;

        if (startsKeyword(keyword))
        {
            if (tableStarted)
                throw FormatError("keyword after the table in the LUT file");
            if (keyword == "TITLE")
            {
                const size_t open = line.find('"');
                const size_t close = line.rfind('"');
                if (open == std::string::npos || close == open)
                    throw FormatError("TITLE without a quoted text");
                m_title = line.substr(open + 1, close - open - 1);
                continue;
            }
            std::vector<std::string> args;
            std::string t;
            while (tokens >> t)
                args.push_back(t);
            if (keyword == "DOMAIN_MIN" || keyword == "DOMAIN_MAX")
            {
                if (args.size() != 3)
                    throw FormatError(keyword + " needs three numbers");
                float *target = keyword == "DOMAIN_MIN" ? m_domainMin : m_domainMax;
                for (int i = 0; i < 3; ++i)
                    target[i] = toFloat(args[i]);
            }
            else if (keyword == "LUT_3D_SIZE" || keyword == "LUT_1D_SIZE")
            {
                if (args.size() != 1)
                    throw FormatError(keyword + " needs one number");
                if (m_size3D || m_size1D)
                    throw FormatError("more than one LUT size in the LUT file");
                const int n = toInt(args[0]);
                if (keyword == "LUT_3D_SIZE")
                {
                    if (n < kMin3DSize || n > kMax3DSize)
                        throw FormatError("LUT_3D_SIZE outside 2..256");
                    m_size3D = n;
                    expected = static_cast<size_t>(n) * n * n;
                }
                else
                {
                    if (n < kMin1DSize || n > kMax1DSize)
                        throw FormatError("LUT_1D_SIZE outside 2..65536");
                    m_size1D = n;
                    expected = static_cast<size_t>(n);
                }
                m_table.reserve(expected * 3);
            }
            // Other keywords (for instance input ranges of other tools) are ignored.
            continue;
        }

        if (!expected)
            throw FormatError("table row before the LUT size");
        tableStarted = true;
        if (m_table.size() >= expected * 3)
            throw FormatError("more table rows than the LUT size gives");
        float rgb[3];
        rgb[0] = toFloat(keyword);
        std::string g, b, extra;
        if (!(tokens >> g >> b) || (tokens >> extra))
            throw FormatError("a table row needs three numbers");
        rgb[1] = toFloat(g);
        rgb[2] = toFloat(b);
        m_table.insert(m_table.end(), rgb, rgb + 3);
    }
    if (!expected)
        throw FormatError("no LUT size in the LUT file");
    if (m_table.size() != expected * 3)
        throw FormatError("fewer table rows than the LUT size gives");
    for (int i = 0; i < 3; ++i)
    {
        if (!(m_domainMin[i] < m_domainMax[i]))
            throw FormatError("DOMAIN_MIN is not below DOMAIN_MAX");
    }
    return KOVRA_OK;
}

} // namespace kovra
