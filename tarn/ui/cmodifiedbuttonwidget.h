// CModifiedButtonWidget: a CButtonWidget whose click and double-click signals carry the int given at
// construction, so one slot can serve several buttons and tell them apart.
//     CModifiedButtonWidget* b = new CModifiedButtonWidget(bar, CRect(0, 0, 20, 20), true, "", file, 7);
//     b->myOnClick.Connect(new CSlot(owner, &COwner::OnPick));   // OnPick(7)
#pragma once

#include "tarn/ui/cbuttonwidget.h"

namespace tarn
{
namespace ui
{

class CModifiedButtonWidget : public CButtonWidget
{
public:
    CModifiedButtonWidget() : myValue(0) {}
    CModifiedButtonWidget(CWidget* parent, const CRect& rect, bool relative, const std::string& name,
                          const std::string& spriteFile, int value)
        : CButtonWidget(parent, rect, relative, name, spriteFile), myValue(value)
    {
    }
    ~CModifiedButtonWidget() override;

    static std::string ourTypeName;

protected:
    void EmitClick() override { myOnClick.Emit(myValue); }
    void EmitDoubleClick() override { myOnDoubleClick.Emit(myValue); }

private:
    int myValue;
};

} // namespace ui
} // namespace tarn
