/*
 * Holds the current value of one catalogue parameter and keeps it on the record's grid. Every
 * route that takes a new value from a caller, whether a float, an integer, a 0 to 1 fraction or
 * another parameter, ends in SetValue, which uses Clamp to limit and snap it. The changed flag
 * goes up when the stored value really differs and stays up until ClearChanged. No lock is taken
 * here.
 */
#include "CFilterParameter.h"

#include <cmath>
#include <cstdio>
#include <cstring>

namespace kovra {

CFilterParameter::CFilterParameter(const ParameterRecord &record, int index)
    : m_record(record), m_index(index), m_value(record.defaultValue)
{}

int CFilterParameter::GetKind() const
{
    return m_record.kind;
}
const char *CFilterParameter::GetName() const
{
    return m_record.name;
}
const wchar_t *CFilterParameter::GetDisplayName() const
{
    return m_record.displayName;
}
const wchar_t *CFilterParameter::GetDescription() const
{
    return m_record.description;
}
float CFilterParameter::GetMinimum() const
{
    return m_record.minimum;
}
float CFilterParameter::GetMaximum() const
{
    return m_record.maximum;
}
float CFilterParameter::GetStep() const
{
    return m_record.step;
}
float CFilterParameter::GetDefault() const
{
    return m_record.defaultValue;
}
float CFilterParameter::GetValue() const
{
    return m_value;
}
int CFilterParameter::GetIndex() const
{
    return m_index;
}
bool CFilterParameter::IsChanged() const
{
    return m_changed;
}
void CFilterParameter::ClearChanged()
{
    m_changed = false;
}
const ParameterRecord &CFilterParameter::Record() const
{
    return m_record;
}

float CFilterParameter::lowest() const
{
    // A record whose minimum equals its maximum counts slots from 0.
    return m_record.minimum < m_record.maximum ? m_record.minimum : 0.f;
}

float CFilterParameter::highest() const
{
    return m_record.maximum;
}

bool CFilterParameter::IsInRange(float value) const
{
    return std::isfinite(value) && value >= lowest() && value <= highest();
}

// Limits first, then rounds to whole steps counted from lowest(), then caps again because rounding
// can overshoot: with range 0 to 1 and step 0.6, 1 becomes 2 steps, 1.2, and is cut back to 1. A
// NaN or infinity gives the default.
float CFilterParameter::Clamp(float value) const
{
    if (!std::isfinite(value))
        return m_record.defaultValue;
    float v = value < lowest() ? lowest() : (value > highest() ? highest() : value);
    if (m_record.step > 0.f)
        v = lowest() + std::round((v - lowest()) / m_record.step) * m_record.step;
    return v > highest() ? highest() : v;
}

int CFilterParameter::SetValue(float value)
{
    if (!std::isfinite(value))
        return KOVRA_E_INVALIDARG;
    const float v = Clamp(value);
    if (v != m_value)
    {
        m_value = v;
        m_changed = true;
    }
    // Judged on the value passed in, so snapping alone is not reported: with range 0 to 1 and step
    // 0.25, 0.3 is stored as 0.25 with KOVRA_OK, while 1.2 is stored as 1 with KOVRA_S_CLAMPED.
    return IsInRange(value) ? KOVRA_OK : KOVRA_S_CLAMPED;
}

void CFilterParameter::ResetValue()
{
    if (m_value != m_record.defaultValue)
    {
        m_value = m_record.defaultValue;
        m_changed = true;
    }
}

bool CFilterParameter::IsDefault() const
{
    return m_value == m_record.defaultValue;
}

int CFilterParameter::GetValueInt() const
{
    return static_cast<int>(std::lround(m_value));
}

int CFilterParameter::SetValueInt(int value)
{
    return SetValue(static_cast<float>(value));
}

float CFilterParameter::GetNormalized() const
{
    const float span = highest() - lowest();
    return span > 0.f ? (m_value - lowest()) / span : 0.f;
}

int CFilterParameter::SetNormalized(float normalized)
{
    if (!std::isfinite(normalized))
        return KOVRA_E_INVALIDARG;
    return SetValue(lowest() + normalized * (highest() - lowest()));
}

int CFilterParameter::GetStepCount() const
{
    if (m_record.step <= 0.f)
        return 0;
    return static_cast<int>(std::lround((highest() - lowest()) / m_record.step));
}

int CFilterParameter::CopyFrom(const IFilterParameter *other)
{
    // Only a parameter of the same name is accepted; its value is then fitted to this record's own
    // range and step.
    if (!other || std::strcmp(other->GetName(), GetName()) != 0)
        return KOVRA_E_INVALIDARG;
    return SetValue(other->GetValue());
}

int CFilterParameter::FormatValue(char *buffer, int size) const
{
    if (!buffer || size <= 0)
        return KOVRA_E_INVALIDARG;
    const int n = std::snprintf(buffer, static_cast<size_t>(size), "%g", m_value);
    // snprintf returns the length the full text needs, so n equal to size already means a cut
    // text.
    return n < size ? n : KOVRA_E_INVALIDARG;
}

} // namespace kovra
