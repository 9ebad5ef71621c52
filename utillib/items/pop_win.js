var popWins = {};
function popWin(url, name, features) {
    var w = popWins[name];
    if (w && !w.closed) {
        w.location.href = url;
    } else {
        w = window.open(url, name, features);
        popWins[name] = w;
    }
    if (w) w.focus();
    return w;
}
