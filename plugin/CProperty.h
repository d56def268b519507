#pragma once

#include <string>
#include <vector>

namespace kovra {

// Reads a colour look-up table in the Cube LUT text format. The table holds RGB
// triplets with red varying fastest, then green, then blue.
class CProperty
{
public:
    static constexpr int kMin3DSize = 2;
    static constexpr int kMax3DSize = 256;
    static constexpr int kMin1DSize = 2;
    static constexpr int kMax1DSize = 65536;

    CProperty() = default;

    // Reads the file; a Result code (0 on success). Never throws.
    virtual int Load(const std::wstring &path);
    virtual const std::string &ErrorText() const;
    // Edge length of the 3D table, or 0 for a 1D table / nothing loaded.
    virtual int Size() const;
    virtual const float *Table() const;

    int Size1D() const { return m_size1D; }
    const std::string &Title() const { return m_title; }
    const float *DomainMin() const { return m_domainMin; }
    const float *DomainMax() const { return m_domainMax; }
    size_t EntryCount() const { return m_table.size() / 3; }

private:
    int parse(std::istream &in);
    void clear();

    std::string m_title;
    std::string m_error;
    int m_size3D = 0;
    int m_size1D = 0;
    float m_domainMin[3] = {0.f, 0.f, 0.f};
    float m_domainMax[3] = {1.f, 1.f, 1.f};
    std::vector<float> m_table;
};

} // namespace kovra
