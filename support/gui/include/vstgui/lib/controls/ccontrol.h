// A view with a value: the normalized value 0..1 of the parameter its tag names.
#pragma once

#include "../cview.h"
#include "icontrollistener.h"

namespace VSTGUI {

class CControl : public CView
{
public:
    CControl(const CRect& size, IControlListener* listener = nullptr, int32_t tag = -1);
    ~CControl() noexcept override;

    // Sets the value (clamped to 0..1) without telling the listener; repaints when it changes.
    virtual void setValue(double value);
    double getValue() const { return value; }
    void setDefaultValue(double v) { defaultValue = v; }
    double getDefaultValue() const { return defaultValue; }

    int32_t getTag() const { return tag; }
    void setTag(int32_t newTag) { tag = newTag; }
    IControlListener* getListener() const { return listener; }
    void setListener(IControlListener* newListener) { listener = newListener; }

    // An edit by the user: beginEdit, then valueChanged for each new value, then endEdit.
    void beginEdit();
    void endEdit();
    bool isEditing() const { return editing; }
    // Tells the listener that the user changed the value.
    virtual void valueChanged();

protected:
    // Sets the value and tells the listener when it changed.
    void setValueByUser(double newValue);

private:
    IControlListener* listener;
    int32_t tag;
    double value = 0;
    double defaultValue = 0.5;
    bool editing = false;
};

} // namespace VSTGUI
