// The sites list frmInter ("Internet Sites To Visit..."): five addresses,
// "&Ok" and a disabled "&Visit".
#pragma once

#include "ui/qt/small_window.h"
#include "ui/sites_list.h"

namespace itemview::qt {

class frmInter final : public SmallWindow {
 public:
  explicit frmInter(QWidget* owner);
};

}  // namespace itemview::qt
