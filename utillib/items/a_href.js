function aHref(url, name) {
    var w = window.open("", name);
    if (!w) return false;
    w.location.href = url;
    w.focus();
    return false;
}
