// The second look of the form.
#include "class/form2.h"

namespace app::form2 {

// Builds the same class as form::newForm; only the Variant differs. Since nothing slides back when
// editing ends, the main group stays raised until slideMainGroup() is called again.
std::shared_ptr<Form> newForm(std::shared_ptr<engine::DisplayObject> mainGroup) {
    return std::make_shared<Form>(std::move(mainGroup), Form::Variant{
                                                            .lightInputLabel = false,
                                                            .slidesBackAfterInput = false,
                                                            .pickerLabelSize = 25,
                                                            .pickerWheelSize = 25,
                                                        });
}

}  // namespace app::form2
