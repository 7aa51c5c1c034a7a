// Modal dialogs from the templates of the module that holds this code (the DLL,
// or a program that links the core), created with the Unicode API so that their
// Chinese texts show whatever the ANSI code page is.
//
// The templates have no WS_VISIBLE and place the window at 0,0: the window is
// centred at WM_INITDIALOG and shown by the system's modal loop the first time
// the thread's queue is empty (or, should a timer message come first, then).
#include "os/win32/windows_headers.h"
// After windows.h, which it needs.
#include <imm.h>

namespace zvx::os::win32 {

namespace {

HMODULE ThisModule() {
  HMODULE module = nullptr;
  ::GetModuleHandleExW(
      GET_MODULE_HANDLE_EX_FLAG_FROM_ADDRESS | GET_MODULE_HANDLE_EX_FLAG_UNCHANGED_REFCOUNT,
      reinterpret_cast<LPCWSTR>(&ThisModule), &module);
  return module;
}

void CentreOnScreen(HWND w) {
  RECT r{};
  if (!::GetWindowRect(w, &r)) return;
  const int width = r.right - r.left;
  const int height = r.bottom - r.top;
  const int x = (::GetSystemMetrics(SM_CXSCREEN) - width) / 2;
  const int y = (::GetSystemMetrics(SM_CYSCREEN) - height) / 2;
  ::SetWindowPos(w, nullptr, x, y, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
}

DialogLogic* LogicOf(HWND w) {
  return reinterpret_cast<DialogLogic*>(::GetWindowLongPtrW(w, DWLP_USER));
}

bool Tell(HWND w, DialogMsg msg, int id) {
  DialogLogic* logic = LogicOf(w);
  return logic && logic->OnMessage(reinterpret_cast<Window>(w), msg, id);
}

// Messages the logic does not handle get the dialog manager's default processing.
INT_PTR CALLBACK DialogProc(HWND w, UINT msg, WPARAM wp, LPARAM lp) {
  switch (msg) {
    case WM_INITDIALOG:
      ::SetWindowLongPtrW(w, DWLP_USER, lp);
      CentreOnScreen(w);
      Tell(w, DialogMsg::kInit, 0);
      return TRUE;  // the focus goes to the first tab stop
    case WM_TIMER:
      // A timer message comes only when the queue is empty, so the modal loop
      // is idle: a window it has not shown yet is shown now, before its logic
      // reports anything.
      if (!::IsWindowVisible(w)) ::ShowWindow(w, SW_SHOWNORMAL);
      return Tell(w, DialogMsg::kTimer, static_cast<int>(wp));
    case WM_CLOSE:
      return Tell(w, DialogMsg::kClose, 0);
    case static_cast<UINT>(kUserCloseMessage):
      return Tell(w, DialogMsg::kUserClose, 0);
    case WM_COMMAND:
      if (HIWORD(wp) != BN_CLICKED) return FALSE;
      return Tell(w, DialogMsg::kCommand, LOWORD(wp));
    case WM_NCDESTROY:
      Tell(w, DialogMsg::kNcDestroy, 0);
      ::SetWindowLongPtrW(w, DWLP_USER, 0);
      return FALSE;  // the dialog manager still frees its own data
    default:
      return FALSE;
  }
}

}  // namespace

std::intptr_t RunModalDialog(int templateId, DialogLogic* logic) {
  HMODULE module = ThisModule();
  if (!module) return -1;
  // The watch dialog runs on a thread of its own and takes no text: that
  // thread needs no input method, whose default window would otherwise be
  // made and destroyed with each dialog (a good part of what a watch dialog
  // costs under Wine). The retry dialog runs on the caller's thread, whose
  // input method stays as it is.
  if (templateId == kWatchDialogTemplate) ::ImmDisableIME(0);
  return ::DialogBoxParamW(module, MAKEINTRESOURCEW(templateId), nullptr, DialogProc,
                           reinterpret_cast<LPARAM>(logic));
}

Err SetTimer(Window w, int id, std::uint32_t periodMs) {
  return ::SetTimer(ToWindow(w), static_cast<UINT_PTR>(id), periodMs, nullptr) != 0 ? kErrSuccess
                                                                                    : LastError();
}

Err KillTimer(Window w, int id) {
  return Result(::KillTimer(ToWindow(w), static_cast<UINT_PTR>(id)));
}

Err EndDialog(Window w, std::intptr_t result) { return Result(::EndDialog(ToWindow(w), result)); }

bool IsWindow(Window w) { return ::IsWindow(ToWindow(w)) != FALSE; }

void SendClose(Window w) { ::SendMessageW(ToWindow(w), WM_CLOSE, 0, 0); }

void PostCommand(Window w, int id) {
  HWND dialog = ToWindow(w);
  ::PostMessageW(dialog, WM_COMMAND, MAKEWPARAM(id, BN_CLICKED),
                 reinterpret_cast<LPARAM>(::GetDlgItem(dialog, id)));
}

}  // namespace zvx::os::win32
