// The one sound the screens' buttons make.
#pragma once

// "ui_click.wav", the sound of every button of the screens.
void playClick();
