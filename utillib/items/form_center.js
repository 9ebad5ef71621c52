function formCenter() {
    var b = document.body;
    window.moveTo((screen.availWidth - b.clientWidth) / 2, (screen.availHeight - b.clientHeight) / 2);
}
