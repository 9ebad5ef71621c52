function popWinLeft(url, name, width, height) {
    var f = "left=0,top=0,width=" + width + ",height=" + height + ",resizable=yes,scrollbars=yes";
    var w = window.open(url, name, f);
    if (w) {
        w.moveTo(0, 0);
        w.focus();
    }
    return w;
}
