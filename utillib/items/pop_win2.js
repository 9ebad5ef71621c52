var popWins2 = {};
function popWin2(url, name, width, height, features) {
    var f = "width=" + width + ",height=" + height;
    if (features) f += "," + features;
    var w = popWins2[name];
    if (w && !w.closed) {
        w.location.href = url;
        w.resizeTo(width, height);
    } else {
        w = window.open(url, name, f);
        popWins2[name] = w;
    }
    if (w) w.focus();
    return w;
}
