/*
 * A typed edit with an inner button, set to complete dates.
 */
#include "controls/edit_orvet.h"

TEditOrvet::TEditOrvet(QWidget* parent) : TTypedEdit(parent), TEditButtonOwner(this) { SetCompletesDates(true); }
