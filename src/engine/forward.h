// Declarations of the engine's types, for headers that only name them.
#pragma once

namespace engine {

class Assets;
class Button;
class Console;
class Container;
class DisplayObject;
class Driver;
class Group;
class HttpClient;
class Image;
class ImageData;
class Natives;
class PaintContext;
class RadioSwitch;
class RectShape;
class RoundedRect;
struct RowRenderEvent;
class Runtime;
class SceneManager;
class ScrollView;
class Shape;
class Spinner;
class Sprite;
class Stage;
class TableView;
struct TableViewEvent;
struct TapEvent;
class Text;
class TextField;
struct TextLines;
class TimerQueue;
struct TouchEvent;
class Transitions;

}  // namespace engine
