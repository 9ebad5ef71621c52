function aMenu(url, other, name) {
    var w = window.open(other, name);
    if (w) w.focus();
    location.href = url;
    return false;
}
