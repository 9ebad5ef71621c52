function toggleDisp(id, button) {
    var block = document.getElementById(id);
    if (!block) return false;
    var hidden = (block.style.display == "none");
    block.style.display = hidden ? "" : "none";
    if (button) button.value = hidden ? "-" : "+";
    return false;
}
