// Controls shared by the dialogs of every application.
ok_button : push_button {
    label = "OK";
    sid = "IDOK";
    is_default = true;
}

cancel_button : push_button {
    label = "Cancel";
    sid = "IDCANCEL";
    is_cancel = true;
}

ok_cancel : button_row {
    ok_button;
    cancel_button;
}
