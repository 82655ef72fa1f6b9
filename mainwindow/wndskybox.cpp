/*
 * Finds or opens the main window, shows the movie player only while the first tab is in front, and
 * quits the application when the window closes.
 */
#include "mainwindow/wndskybox.h"

#include "platform/gui/application.h"
#include "platform/gui/controls.h"
#include "platform/movie/player/movie_player.h"

class wndSkybox* wndSkybox() {
  return gui::OpenInstance<class wndSkybox>(wndSkybox::kClassName);
}

wndSkybox::wndSkybox() = default;
wndSkybox::~wndSkybox() = default;

void wndSkybox::TabPanel1_Change() {
  const int front = Control<gui::TabPanel>("TabPanel1").Value();
  Control<movie::MoviePlayer>("movPlayer").SetVisible(front == 0);
}

void wndSkybox::Event_Close() { gui::Quit(0); }
