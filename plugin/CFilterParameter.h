/*
 * Declares the parameter object that the pipeline makes for each catalogue record: a fixed record
 * seen by reference, plus a value and a changed flag that vary. The setters report through result
 * codes, while Clamp and IsInRange only test a value and store nothing.
 */
#pragma once

#include "ParameterCatalogue.h"
#include "kovra/KovraApi.h"

namespace kovra {

// One catalogue parameter with its current value. Values are snapped to the
// step and clamped to the range; lut_index (minimum == maximum) runs from 0 to
// its maximum.
class CFilterParameter : public IFilterParameter
{
public:
    explicit CFilterParameter(const ParameterRecord &record, int index);

    int GetKind() const override;
    const char *GetName() const override;
    const wchar_t *GetDisplayName() const override;
    const wchar_t *GetDescription() const override;
    float GetMinimum() const override;
    float GetMaximum() const override;
    float GetStep() const override;
    float GetDefault() const override;
    float GetValue() const override;
    int SetValue(float value) override;
    void ResetValue() override;
    bool IsDefault() const override;
    int GetIndex() const override;
    int GetValueInt() const override;
    int SetValueInt(int value) override;
    float GetNormalized() const override;
    int SetNormalized(float normalized) override;
    bool IsInRange(float value) const override;
    float Clamp(float value) const override;
    int GetStepCount() const override;
    bool IsChanged() const override;
    void ClearChanged() override;
    int CopyFrom(const IFilterParameter *other) override;
    int FormatValue(char *buffer, int size) const override;

    virtual const ParameterRecord &Record() const;

private:
    // Bounds actually used for limiting; lowest() can differ from GetMinimum(), which returns the
    // record's field as it is.
    float lowest() const;
    float highest() const;

    // Referenced, not copied, so the record must outlive this object.
    const ParameterRecord &m_record;
    int m_index;
    float m_value;
    bool m_changed = false;
};

} // namespace kovra
