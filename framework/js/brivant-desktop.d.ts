// Types of the page API object that the Brivant desktop shell places into every page as
// `window.brivantDesktop`. Web code feature-detects the shell with `if (window.brivantDesktop)`.
//
// Every function here sends one page command through `invoke`; the shell's permission set decides whether it
// runs. The product's pages may use the four download commands and the notification commands; every other
// command is refused with "Command <name> not allowed by ACL" (the promise rejects with that string).
// Each function's `@callableFrom` says which pages the shipped permission set lets call it: the product page
// (its remote origin), the shell pages (its own local pages), or none; `@command` names what it sends. The
// build checks both against the permission set (tools/brivant-command-check).

export {};

/** The method name an object carries to choose its own JSON form when sent as (part of) invoke arguments. */
export type SerializeToIpcKey = '__BRIVANT_TO_IPC__';

/** An object sent as its hook's result instead of its own properties. */
export interface IpcSerializable {
  __BRIVANT_TO_IPC__(): unknown;
}

/**
 * Arguments of one call. An ArrayBuffer, a typed array, a DataView or an array passed as the whole value is
 * sent as raw bytes (commands that read keys then fail). Anything else is sent as JSON, where a nested Map
 * becomes an object of its entries, a Uint8Array or ArrayBuffer a plain array of byte numbers, and an
 * IpcSerializable its hook's result.
 */
export type InvokeArgs =
  | { [key: string]: unknown }
  | Map<string, unknown>
  | IpcSerializable
  | ArrayBuffer
  | ArrayBufferView
  | number[];

/** Every failure of a call is a string: a refusal, "Command <name> not found", an argument error or the command's own text. */
export type InvokeError = string;

export interface NotificationOptions {
  title?: string;
  body?: string;
  icon?: string;
  sound?: string;
  [key: string]: unknown;
}

export type NotificationPermissionAnswer = 'granted' | 'denied' | 'prompt' | 'prompt-with-rationale';

/** One delivered application event: its name, the subscription id `listen` received, and its payload. */
export interface AppEvent<T = unknown> {
  event: string;
  id: number;
  payload: T;
}

export interface BrivantDesktop {
  /**
   * The download folder the user chose, or null when none is remembered.
   * @command get_download_dir
   * @callableFrom product page, shell pages
   */
  invoke(command: 'get_download_dir'): Promise<string | null>;
  /**
   * Lets the user choose the download folder; resolves with the chosen path, or null when cancelled.
   * @command pick_download_dir
   * @callableFrom product page, shell pages
   */
  invoke(command: 'pick_download_dir'): Promise<string | null>;
  /**
   * Forgets the chosen download folder.
   * @command reset_download_dir
   * @callableFrom product page, shell pages
   */
  invoke(command: 'reset_download_dir'): Promise<null>;
  /**
   * Saves the bytes under a free name in the download folder; resolves with the saved file's path.
   * @command save_download
   * @callableFrom product page, shell pages
   */
  invoke(
    command: 'save_download',
    args: { filename: string; bytes: Uint8Array | ArrayBuffer | number[] },
  ): Promise<string>;
  /**
   * Any command by name: "plugin:<plugin>|<command>", or a bare name for the shell's own commands.
   * @callableFrom per command
   */
  invoke<T = unknown>(command: string, args?: InvokeArgs): Promise<T>;

  /**
   * Subscribes this top-level page to an application event (e.g. "deep-link://new-url"); resolves with a
   * function that ends the subscription.
   * @command plugin:event|listen, plugin:event|unlisten
   * @callableFrom shell pages
   */
  listen<T = unknown>(event: string, callback: (event: AppEvent<T>) => void): Promise<() => Promise<null>>;
  /**
   * Emits an application-wide event.
   * @command plugin:event|emit
   * @callableFrom shell pages
   */
  emit(event: string, payload?: unknown): Promise<null>;
  /**
   * Emits an event to the page listeners of the webview labelled `target`.
   * @command plugin:event|emit_to
   * @callableFrom shell pages
   */
  emitTo(target: string | { label: string }, event: string, payload?: unknown): Promise<null>;

  /** The deep-link plugin serves the shell itself; no page may call it. */
  readonly deepLink: {
    /**
     * @command plugin:deep-link|get_current
     * @callableFrom none
     */
    getCurrent(): Promise<string[] | null>;
  };
  /** The dialog plugin serves the shell itself (the download folder chooser); no page may call it. */
  readonly dialog: {
    /**
     * @command plugin:dialog|message
     * @callableFrom none
     */
    message(message: string, options?: { title?: string; kind?: 'info' | 'warning' | 'error' }): Promise<void>;
    /**
     * @command plugin:dialog|open
     * @callableFrom none
     */
    open(options?: { directory?: boolean; multiple?: boolean; title?: string }): Promise<string | string[] | null>;
    /**
     * @command plugin:dialog|save
     * @callableFrom none
     */
    save(options?: { defaultPath?: string; title?: string }): Promise<string | null>;
  };
  /** No logging command is granted: every call is refused. */
  readonly log: {
    /**
     * @command plugin:log|log
     * @callableFrom none
     */
    trace(message: string): Promise<void>;
    /**
     * @command plugin:log|log
     * @callableFrom none
     */
    debug(message: string): Promise<void>;
    /**
     * @command plugin:log|log
     * @callableFrom none
     */
    info(message: string): Promise<void>;
    /**
     * @command plugin:log|log
     * @callableFrom none
     */
    warn(message: string): Promise<void>;
    /**
     * @command plugin:log|log
     * @callableFrom none
     */
    error(message: string): Promise<void>;
  };
  readonly notification: {
    /**
     * Shows a native notification; a string is taken as the title.
     * @command plugin:notification|notify
     * @callableFrom product page, shell pages
     */
    notify(options: NotificationOptions | string): Promise<null>;
    /**
     * @command plugin:notification|request_permission
     * @callableFrom product page, shell pages
     */
    requestPermission(): Promise<NotificationPermissionAnswer>;
    /**
     * @command plugin:notification|is_permission_granted
     * @callableFrom product page, shell pages
     */
    isPermissionGranted(): Promise<boolean>;
  };
  /** The opener plugin serves the shell itself (links opened in the browser); no page may call it. */
  readonly opener: {
    /**
     * @command plugin:opener|open_url
     * @callableFrom none
     */
    openUrl(url: string): Promise<void>;
    /**
     * @command plugin:opener|open_path
     * @callableFrom none
     */
    openPath(path: string): Promise<void>;
    /**
     * @command plugin:opener|reveal_item_in_dir
     * @callableFrom none
     */
    revealItemInDir(path: string): Promise<void>;
  };
}

declare global {
  interface Window {
    readonly brivantDesktop?: BrivantDesktop;
  }
}
