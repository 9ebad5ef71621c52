function popWinRight(url, name, width, height) {
    var x = screen.availWidth - width;
    var f = "left=" + x + ",top=0,width=" + width + ",height=" + height + ",resizable=yes,scrollbars=yes";
    var w = window.open(url, name, f);
    if (w) {
        w.moveTo(x, 0);
        w.focus();
    }
    return w;
}
