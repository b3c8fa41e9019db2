/*
 * Form_Load adds each entry of ui::kSites to the lbSites list box, one line apiece, in order.
 */
#include "ui/win32/frm_inter.h"

namespace itemview::win32 {

void frmInter::Form_Load() {
  HWND sites = Control("lbSites");
  for (const std::string_view site : ui::kSites)
    SendMessageW(sites, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(Widen(site).c_str()));
}

}  // namespace itemview::win32
